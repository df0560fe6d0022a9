// Specific Character Set (0008,0005) → the iconv name of the encoding of a document's text.
#include <iconv.h>

#include <map>
#include <mutex>
#include <utility>

#include "dicom/dicom_document.h"
#include "dicom/dicom_text_decoding.h"

namespace varnholt {

namespace {

// ISO_IR 13 is read with the CP932 converter, not glibc's Shift_JIS: that one reads
// 0x5C and 0x7E as the yen sign and the overline, while DICOM keeps 0x5C as the value
// separator of every multi-valued attribute. CP932 reads both as ASCII and has the
// half-width katakana of JIS X 0201.
constexpr std::pair<std::string_view, std::string_view> kTerms[] = {
    {"ISO_IR 192", "UTF-8"},      {"ISO_IR 100", "ISO-8859-1"},
    {"ISO_IR 101", "ISO-8859-2"}, {"ISO_IR 109", "ISO-8859-3"},
    {"ISO_IR 110", "ISO-8859-4"}, {"ISO_IR 144", "ISO-8859-5"},
    {"ISO_IR 127", "ISO-8859-6"}, {"ISO_IR 126", "ISO-8859-7"},
    {"ISO_IR 138", "ISO-8859-8"}, {"ISO_IR 148", "ISO-8859-9"},
    {"ISO_IR 166", "TIS-620"},    {"ISO_IR 13", "CP932"},
    {"GB18030", "GB18030"},       {"GBK", "GBK"},
};

std::optional<std::string_view> encodingName(std::string_view term) {
    if (term.empty() || term == "ISO_IR 6") return kASCIIEncodingName;
    for (const auto& [known, name] : kTerms)
        if (term == known) return name;
    // Code extensions: only the Japanese and Korean multi-valued terms are understood.
    if (term.find("ISO 2022 IR 87") != std::string_view::npos) return "ISO-2022-JP";
    if (term.find("ISO 2022 IR 149") != std::string_view::npos) return "ISO-2022-KR";
    return std::nullopt;
}

bool openConverter(std::string_view name) {
    const iconv_t converter = iconv_open("UTF-8", std::string(name).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(converter);
    return true;
}

// Whether iconv has a converter for the name, asked once per name: every name comes
// from the fixed table above, and what iconv has does not change while the program runs.
bool converterKnows(std::string_view name) {
    if (name == kASCIIEncodingName || name == kUTF8EncodingName) return true;
    static std::mutex mutex;
    static std::map<std::string_view, bool> known;
    std::lock_guard lock(mutex);
    const auto found = known.find(name);
    if (found != known.end()) return found->second;
    return known.emplace(name, openConverter(name)).first->second;
}

}  // namespace

std::optional<std::string> DICOMDocument::encoding(std::optional<std::string_view> term) {
    const auto name = encodingName(trimWhitespace(term.value_or(std::string_view())));
    if (!name || !converterKnows(*name)) return std::nullopt;
    return std::string(*name);
}

}  // namespace varnholt
