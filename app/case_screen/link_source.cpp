/*
 * Takes a snapshot of the study that the active series belongs to. The first document of that
 * series is the reference: its study UID selects the series, its patient attributes are the
 * measure for every gathered document, and its tags fill the displayed fields. Gathering comes
 * first and the check second, so a mismatch throws before any name, date or title is derived. The
 * caller gets either a complete source or a DICOMError.
 */
#include "case_screen/link_source.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "dicom/dicom_error.h"
#include "dicom/dicom_tag_keys.h"
#include "platform/grapheme_text.h"
#include "platform/utf8_text.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

/// The patient attributes every document of a study must share, in the order compared.
constexpr std::array<std::string_view, 4> kPatientKeys{tag_key::kPatientName, tag_key::kPatientID,
                                                       tag_key::kIssuerOfPatientID, tag_key::kPatientBirthDate};

// Returns an owning copy, and keeps a missing tag apart from one with an empty value.
std::optional<std::string> tagText(const DICOMDocument& document, std::string_view key) {
    const auto value = document.tag(key);
    if (!value) return std::nullopt;
    return std::string(*value);
}

// The values are compared as optionals: an attribute missing from both documents agrees, one
// missing from a single document does not.
bool agreesWith(const DICOMDocument& document, const DICOMDocument& reference, const std::string& studyUID) {
    if (document.tag(tag_key::kStudyInstanceUID) != std::optional<std::string_view>(studyUID)) return false;
    return std::all_of(kPatientKeys.begin(), kPatientKeys.end(),
                       [&](std::string_view key) { return document.tag(key) == reference.tag(key); });
}

}  // namespace

QString LinkSource::date(const std::optional<std::string>& value) {
    if (!value || value->empty()) return QStringLiteral("нет данных");
    const QString text = platform::utf8Text(*value);
    // Only the shape is tested, eight digits, and not whether they form a real calendar date.
    const bool digits = text.size() == 8 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!digits) return text;
    // "19640307" becomes "07.03.1964".
    return text.mid(6, 2) + u'.' + text.mid(4, 2) + u'.' + text.left(4);
}

LinkSource LinkSource::make(const std::vector<DICOMSeries>& series, const std::optional<DICOMSeries>& active) {
    if (!active || active->documents.empty()) throw DICOMError(kNoStudyUIDMessage);
    const DICOMDocument& reference = active->first();
    const auto studyUID = tagText(reference, tag_key::kStudyInstanceUID);
    if (!studyUID || studyUID->empty()) throw DICOMError(kNoStudyUIDMessage);

    LinkSource source;
    source.studyUID = *studyUID;
    std::set<std::string> modalities;
    for (const DICOMSeries& entry : series) {
        // A series is chosen by its first document alone; the check after the loop covers its
        // other documents. Empty series are skipped first because they have no first document to
        // ask.
        if (entry.documents.empty() || entry.first().tag(tag_key::kStudyInstanceUID) != std::string_view(*studyUID))
            continue;
        ++source.seriesCount;
        modalities.insert(entry.first().modality());
        for (const DICOMDocumentRef& document : entry.documents) source.documents.push_back(*document);
    }
    // Also finds a document of another study inside a chosen series, since agreesWith compares the
    // study UID as well as the patient.
    for (const DICOMDocument& document : source.documents)
        if (!agreesWith(document, reference, *studyUID)) throw DICOMError(kMixedPatientMessage);

    source.seriesUID = tagText(reference, tag_key::kSeriesInstanceUID);
    source.patientID = tagText(reference, tag_key::kPatientID).value_or(std::string());
    source.name = platform::utf8Text(reference.patientName());
    source.birthDate = date(tagText(reference, tag_key::kPatientBirthDate));
    source.studyDate = date(tagText(reference, tag_key::kStudyDate));
    // Both the ID and the maker must match; the ID alone does not mark a study as teaching.
    source.teaching = source.patientID == kTeachingPatientID &&
                      reference.tag(tag_key::kManufacturer) == std::optional<std::string_view>(kTeachingManufacturer);

    // std::set orders UTF-8 bytes, which is the order of the code points.
    QStringList modalityTexts;
    for (const std::string& modality : modalities) modalityTexts << platform::utf8Text(modality);
    const QString description =
        source.teaching
            ? QStringLiteral("SPIDER 29 · учебная конвертация")
            : platform::firstGraphemes(platform::utf8Text(tagText(reference, tag_key::kStudyDescription).value_or("")),
                                       kTitleDescriptionLimit);
    QStringList parts{modalityTexts.join(QStringLiteral(" + ")), description,
                      source.teaching ? QString() : source.studyDate};
    // Drops empty parts so that no separator is left hanging. Modalities MR and CT without a
    // description give "CT + MR · 07.03.2024"; a teaching study has no date part.
    parts.removeAll(QString());
    source.title = parts.join(QStringLiteral(" · "));
    return source;
}

LinkSource LinkSource::make(const DICOMWorkspace& viewer) { return make(viewer.series(), viewer.activeSeries()); }

}  // namespace varnholt
