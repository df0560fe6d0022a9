#include "dicom/dicom_text_decoding.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include <iconv.h>

#include "support/header_text.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

constexpr std::array<int8_t, 256> base64Table() {
    std::array<int8_t, 256> table{};
    for (auto& value : table) value = -1;
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kBase64 = base64Table();

// Encodings whose bytes 00–7F are exactly ASCII, with no shift states: ASCII text in
// them converts to itself.
bool readsASCIIAsItself(std::string_view encoding) {
    return encoding.starts_with("ISO-8859-") || encoding == "TIS-620" || encoding == "GB18030" || encoding == "GBK" ||
           encoding == "CP932";
}

// Japanese DICOM text switches back from kanji to JIS X 0201 Roman (ESC ( J), whose
// 0x5C and 0x7E glibc reads as the yen sign and the overline. DICOM keeps 0x5C as the
// value separator there, so that set is read as ASCII (ESC ( B). An escape byte never
// occurs inside a two-byte character, so the sequences can be replaced as bytes.
void designateASCIIForRoman(std::string& bytes) {
    constexpr std::string_view kRoman = "\x1b(J";
    for (size_t at = bytes.find(kRoman); at != std::string::npos; at = bytes.find(kRoman, at + kRoman.size()))
        bytes[at + 2] = 'B';
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    std::string bytes;
    if (!decodeBase64Into(text, bytes)) return std::nullopt;
    return bytes;
}

bool decodeBase64Into(std::string_view text, std::string& bytes) {
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    bytes.resize(text.size() / 4 * 3 - padding);
    char* out = bytes.data();
    uint32_t buffer = 0;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        const int8_t value = kBase64[static_cast<unsigned char>(text[i])];
        if (value < 0) return false;
        buffer = buffer << 6 | static_cast<uint32_t>(value);
        if (i % 4 == 3) {
            *out++ = static_cast<char>(buffer >> 16);
            *out++ = static_cast<char>(buffer >> 8);
            *out++ = static_cast<char>(buffer);
            buffer = 0;
        }
    }
    if (padding == 1) {
        buffer <<= 6;
        *out++ = static_cast<char>(buffer >> 16);
        *out++ = static_cast<char>(buffer >> 8);
    } else if (padding == 2) {
        buffer <<= 12;
        *out++ = static_cast<char>(buffer >> 16);
    }
    return true;
}

std::string_view trimAttributeText(std::string_view text) {
    auto trimmed = [](char c) { return c == ' ' || c == '\0' || c == '\r' || c == '\n'; };
    while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view trimWhitespace(std::string_view text) { return trimmedUnicode(text); }

DICOMTextDecoder::DICOMTextDecoder(std::optional<std::string> encoding) {
    if (!encoding || *encoding == kUTF8EncodingName) return;
    if (*encoding == kASCIIEncodingName) {
        kind_ = Kind::ascii;
        return;
    }
    // Most documents hold nothing but ASCII text, which needs no converter at all.
    asciiTransparent_ = readsASCIIAsItself(*encoding);
    encoding_ = std::move(*encoding);
    kind_ = Kind::converter;
    if (!asciiTransparent_) openConverter();
}

bool DICOMTextDecoder::openConverter() {
    if (converter_) return true;
    iconv_t converter = iconv_open("UTF-8", encoding_.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        kind_ = Kind::utf8;  // unknown: read as UTF-8
        return false;
    }
    converter_ = converter;
    return true;
}

DICOMTextDecoder::~DICOMTextDecoder() {
    if (converter_) iconv_close(static_cast<iconv_t>(converter_));
}

std::optional<std::string> DICOMTextDecoder::convert(std::string_view bytes) {
    if (kind_ == Kind::converter && asciiTransparent_ && isASCII(bytes)) return std::string(bytes);
    if (kind_ == Kind::converter) openConverter();
    switch (kind_) {
        case Kind::utf8:
            return isValidUTF8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
        case Kind::ascii:
            return isASCII(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
        case Kind::converter:
            break;
    }
    const auto converter = static_cast<iconv_t>(converter_);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::string input(bytes);
    if (encoding_ == "ISO-2022-JP") designateASCIIForRoman(input);
    std::string output(bytes.size() * 4 + 16, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    size_t produced = 0;
    // Without //TRANSLIT or //IGNORE, iconv stops with EILSEQ on an invalid sequence
    // and with EINVAL on a sequence cut off at the end: both mean "not this encoding".
    for (bool flushing = false;;) {
        char* out = output.data() + produced;
        size_t outLeft = output.size() - produced;
        const size_t result = flushing ? iconv(converter, nullptr, nullptr, &out, &outLeft)
                                       : iconv(converter, &in, &inLeft, &out, &outLeft);
        produced = static_cast<size_t>(out - output.data());
        if (result != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;  // emit what a stateful encoding still holds
            continue;
        }
        if (errno != E2BIG) return std::nullopt;
        output.resize(output.size() * 2);
    }
    output.resize(produced);
    // The converter's output is UTF-8 by construction; checking it keeps the promise
    // that every attribute text is valid UTF-8.
    if (!isValidUTF8(output)) return std::nullopt;
    return output;
}

std::string DICOMTextDecoder::decodeValue(std::string_view base64) {
    std::string scratch;
    return std::string(decodeValue(base64, scratch));
}

std::string_view DICOMTextDecoder::decodeValue(std::string_view base64, std::string& scratch) {
    if (!decodeBase64Into(base64, scratch)) return {};
    // Text that needs no conversion is trimmed where it is; every other case goes
    // through convert, and what it cannot read is kept when it is valid UTF-8.
    const bool unchanged = kind_ == Kind::utf8                         ? isValidUTF8(scratch)
                           : kind_ == Kind::ascii || asciiTransparent_ ? isASCII(scratch)
                                                                       : false;
    if (unchanged) return trimAttributeText(scratch);
    auto text = convert(scratch);
    if (!text && kind_ != Kind::utf8 && isValidUTF8(scratch)) return trimAttributeText(scratch);
    if (!text) return kUnsupportedEncodingText;
    scratch = std::move(*text);
    return trimAttributeText(scratch);
}

}  // namespace varnholt
