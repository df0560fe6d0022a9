/*
 * Turns a series position and frame into one "|"-separated text and reads such text back. Reading
 * splits the text, checks the piece count and the tag, then passes the two numeric pieces through
 * a strict integer reader; a failure at one of these steps gives nothing instead of a partly
 * filled payload.
 */
#include "workspace/dicom_drag_payload.h"

#include <QStringList>
#include <charconv>
#include <string>

namespace varnholt {
namespace {

const QString kTag = QStringLiteral("Corvasse");

/// An optional "+" or "-" followed by ASCII digits only, fitting 64 bits.
std::optional<std::int64_t> readInteger(const QString& piece) {
    const std::string text = piece.toStdString();
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    // Refuses a second sign, so "+-5" fails here after its "+" was removed.
    for (const char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) {
        // Minus 9223372036854775808 is allowed but has no positive int64 counterpart, so it is
        // returned as INT64_MIN instead of being negated.
        if (magnitude > std::uint64_t{1} << 63) return std::nullopt;
        return magnitude == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

QString makeDragPayload(const QString& generation, std::int64_t series, std::int64_t frame) {
    return QStringList{kTag, generation, QString::number(series), QString::number(frame)}.join(u'|');
}

std::optional<DICOMDragPayload> parseDragPayload(const QString& text) {
    // "Corvasse||3|-1" leaves three pieces and is refused, while a stray "|" at either end does no
    // harm.
    const QStringList pieces = text.split(u'|', Qt::SkipEmptyParts);
    if (pieces.size() != 4 || pieces[0] != kTag) return std::nullopt;
    const auto series = readInteger(pieces[2]);
    const auto frame = readInteger(pieces[3]);
    if (!series || !frame) return std::nullopt;
    return DICOMDragPayload{pieces[1], *series, *frame};
}

}  // namespace varnholt
