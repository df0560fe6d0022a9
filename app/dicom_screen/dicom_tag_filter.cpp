/*
 * Picks and formats attribute keys for the tags sheet; the search is matched against the stored
 * key, not the label, so "0010,0010" does not match the key "00100010".
 */
#include "dicom_screen/dicom_tag_filter.h"

#include "platform/utf8_text.h"

namespace varnholt {

std::vector<std::string> tagKeys(const DICOMTags& tags, const QString& search) {
    std::vector<std::string> keys;
    keys.reserve(tags.size());
    // The attributes keep their keys in ascending order already.
    for (const auto& [key, value] : tags)
        if (search.isEmpty() || platform::utf8Text(key).contains(search, Qt::CaseInsensitive) ||
            platform::utf8Text(value).contains(search, Qt::CaseInsensitive))
            keys.emplace_back(key);
    return keys;
}

QString tagLabel(std::string_view key) {
    // Eight characters are split after the fourth: "00100010" becomes "(0010,0010)".
    if (key.size() != 8) return platform::utf8Text(key);
    return QLatin1Char('(') + platform::utf8Text(key.substr(0, 4)) + QLatin1Char(',') +
           platform::utf8Text(key.substr(4)) + QLatin1Char(')');
}

}  // namespace varnholt
