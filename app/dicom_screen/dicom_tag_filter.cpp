#include "dicom_screen/dicom_tag_filter.h"

namespace varnholt {

namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace

std::vector<std::string> tagKeys(const DICOMTags& tags, const QString& search) {
    std::vector<std::string> keys;
    keys.reserve(tags.size());
    // The map keeps its keys in ascending order already.
    for (const auto& [key, value] : tags)
        if (search.isEmpty() || text(key).contains(search, Qt::CaseInsensitive) ||
            text(value).contains(search, Qt::CaseInsensitive))
            keys.push_back(key);
    return keys;
}

QString tagLabel(std::string_view key) {
    if (key.size() != 8) return text(key);
    return QLatin1Char('(') + text(key.substr(0, 4)) + QLatin1Char(',') + text(key.substr(4)) + QLatin1Char(')');
}

}  // namespace varnholt
