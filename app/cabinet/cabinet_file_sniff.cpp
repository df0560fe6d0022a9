/*
 * Reads the first bytes of a file, picks a kind from them, and only then decides how much more to
 * load. A PDF is measured before it is read whole, a photo is decoded within a size bound, and any
 * other kind gives an empty preview. Failures leave as exceptions, except in photoThumbnail(),
 * whose null image previewOf() turns into one.
 */
#include "cabinet/cabinet_file_sniff.h"

#include <QFile>
#include <QImageReader>
#include <QString>
#include <stdexcept>

#include "cabinet/session_failure.h"

namespace varnholt {

namespace {

QString qtPath(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

/// Up to kSniffedBytes from the start of `file`; empty for an empty file.
QByteArray headOf(const std::filesystem::path& file) {
    QFile input(qtPath(file));
    if (!input.open(QIODevice::ReadOnly)) throw std::runtime_error("the received file cannot be opened");
    // A file shorter than kSniffedBytes gives just what it has.
    const QByteArray head = input.read(static_cast<qint64>(kSniffedBytes));
    // An empty result can mean an empty file or a failed read; error() tells them apart.
    if (input.error() != QFileDevice::NoError) throw std::runtime_error("the received file cannot be read");
    return head;
}

QByteArray wholeOf(const std::filesystem::path& file) {
    QFile input(qtPath(file));
    if (!input.open(QIODevice::ReadOnly)) throw std::runtime_error("the received file cannot be opened");
    QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) throw std::runtime_error("the received file cannot be read");
    return bytes;
}

}  // namespace

// A head shorter than a signature simply does not match it, so an empty file is other.
ReceivedKind receivedKind(std::string_view head) {
    if (head.starts_with("%PDF-")) return ReceivedKind::pdf;
    if (head.starts_with("\xFF\xD8\xFF")) return ReceivedKind::photo;
    // All 8 bytes must match, which makes this the longest signature and needs kSniffedBytes to be
    // at least 8.
    if (head.starts_with(std::string_view("\x89PNG\r\n\x1A\n", 8))) return ReceivedKind::photo;
    return ReceivedKind::other;
}

QImage photoThumbnail(const std::filesystem::path& file) {
    QImageReader reader(qtPath(file));
    reader.setAutoTransform(true);
    // A quarter turn keeps the longest side, so the stored size decides the scale.
    const QSize stored = reader.size();
    const QSize bound(kLargestPhotoSide, kLargestPhotoSide);
    // Scaling while decoding avoids holding the full picture: 8000 x 6000 becomes 4096 x 3072. A
    // very thin one, such as 20000 x 2, would round to a height of 0, so each side is kept at 1 or
    // more.
    if (stored.isValid() && (stored.width() > kLargestPhotoSide || stored.height() > kLargestPhotoSide))
        reader.setScaledSize(stored.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Catches what the first bound missed, such as a format whose size is not known before
    // decoding.
    if (!image.isNull() && (image.width() > kLargestPhotoSide || image.height() > kLargestPhotoSide))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

ReceivedPreview previewOf(const std::filesystem::path& file) {
    const QByteArray head = headOf(file);
    switch (receivedKind(std::string_view(head.constData(), static_cast<std::size_t>(head.size())))) {
        case ReceivedKind::pdf:
            // Checked before wholeOf(), so an oversized file is not loaded into memory. Exactly
            // 64,000,000 bytes still passes.
            if (std::filesystem::file_size(file) > static_cast<std::uintmax_t>(kLargestPreviewPDF))
                throw SessionError(SessionFailure::tooLarge);
            return {.pdf = wholeOf(file), .photo = std::nullopt};
        case ReceivedKind::photo: {
            QImage photo = photoThumbnail(file);
            if (photo.isNull()) throw SessionError(SessionFailure::invalidResponse);
            return {.pdf = std::nullopt, .photo = std::move(photo)};
        }
        case ReceivedKind::other:
            break;
    }
    // Neither member set tells the caller that the file is not for this preview.
    return {};
}

}  // namespace varnholt
