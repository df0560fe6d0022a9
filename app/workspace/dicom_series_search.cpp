/*
 * Builds the text a series is searched by and tests a typed query against it; the query sees that
 * text alone, so patient fields left out of it can't produce a match.
 */
#include "workspace/dicom_series_search.h"

#include <QLocale>
#include <QStringList>

#include "dicom/dicom_series.h"
#include "dicom/dicom_tag_keys.h"

namespace varnholt {

QString seriesSearchText(const DICOMSeries& series, bool showPatientData) {
    const DICOMDocument& first = series.first();
    QStringList parts{QString::fromStdString(series.title()), QString::fromStdString(first.modality())};
    if (showPatientData) {
        parts << QString::fromStdString(first.patientName());
        const std::string_view date = first.tag(tag_key::kStudyDate).value_or(std::string_view{});
        // A string_view need not end in a null, so its length is passed along.
        parts << QString::fromUtf8(date.data(), static_cast<qsizetype>(date.size()));
    }
    return parts.join(u' ');
}

bool searchMatches(const QString& text, const QString& query) {
    const QLocale locale;
    return locale.toLower(text).contains(locale.toLower(query), Qt::CaseInsensitive);
}

}  // namespace varnholt
