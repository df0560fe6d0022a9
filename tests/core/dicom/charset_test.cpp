/*
 * Checks that the raw bytes of DICOM text become the right UTF-8, or a fixed placeholder when they
 * cannot be read. The tables first pin the mapping from character set terms to encodings, then
 * send bytes through DICOMDocument::parseMetadata, which applies one document's encoding to its
 * tags, frame tags and references. The order behind the expected values is: the declared encoding,
 * then strict UTF-8, then the placeholder. The UTF-8 and Base64 helpers have tables of their own.
 * The last tests read real files through the codec and follow a generated DICOMDIR to its image.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "dicom/dicom_document.h"
#include "dicom/dicom_import.h"
#include "dicom/dicom_text_decoding.h"
#include "dicom/dicom_window.h"
#include "import_media.h"
#include "metadata_json.h"
#include "support/file_url.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

using namespace std::string_literals;

namespace {

// Replaces the whole value, not just the bad bytes: "a\x80" under ISO_IR 192 loses its readable
// "a" too. The text must match the decoder's letter for letter.
constexpr const char* kUnsupported = "[неподдерживаемая кодировка]";

// The decoded Patient's Name of a document whose Specific Character Set has the given
// raw bytes (nothing: no such attribute).
std::string decodedName(std::optional<std::string> characterSet, const std::string& name) {
    RawTags tags = {{"00100010", name}};
    // Without a value the key is left out altogether, which is a different input from an attribute
    // that is present but empty.
    if (characterSet) tags["00080005"] = *characterSet;
    // The parsed document is a temporary, so the name is copied out before it is destroyed.
    return std::string(DICOMDocument::parseMetadata("file:///x", metadataJSON(tags)).tags.at("00100010"));
}

}  // namespace

TEST(DICOMCharacterSet, MapsTermsToEncodings) {
    // An empty term means the attribute is absent. An empty name means that the term selects no
    // encoding, which leaves attribute text to the UTF-8 attempt.
    struct Case {
        std::optional<std::string_view> term;
        std::optional<std::string> name;
    };
    // Terms are trimmed at both ends and then compared exactly, so a doubled inner space or lower
    // case finds nothing. With several values, IR 87 wins over IR 149 when both are listed. Other
    // combinations give no encoding, even ISO_IR 6 twice or a single known term followed by an
    // empty value.
    const Case cases[] = {
        {std::nullopt, "US-ASCII"},
        {"", "US-ASCII"},
        {"ISO_IR 6", "US-ASCII"},
        {" \r\n", "US-ASCII"},
        {"ISO_IR 192", "UTF-8"},
        {"ISO_IR 100", "ISO-8859-1"},
        {"ISO_IR 101", "ISO-8859-2"},
        {"ISO_IR 109", "ISO-8859-3"},
        {"ISO_IR 110", "ISO-8859-4"},
        {"ISO_IR 144", "ISO-8859-5"},
        {"ISO_IR 127", "ISO-8859-6"},
        {"ISO_IR 126", "ISO-8859-7"},
        {"ISO_IR 138", "ISO-8859-8"},
        {"ISO_IR 148", "ISO-8859-9"},
        {"ISO_IR 166", "TIS-620"},
        {"ISO_IR 13", "CP932"},
        {"GB18030", "GB18030"},
        {"GBK", "GBK"},
        {" ISO_IR 144 \n", "ISO-8859-5"},  // trimmed
        {"\tISO_IR 192\r", "UTF-8"},
        {"ISO 2022 IR 6\\ISO 2022 IR 87", "ISO-2022-JP"},
        {"\\ISO 2022 IR 87", "ISO-2022-JP"},
        {"ISO 2022 IR 13\\ISO 2022 IR 87", "ISO-2022-JP"},
        {"\\ISO 2022 IR 149", "ISO-2022-KR"},
        {"ISO 2022 IR 87\\ISO 2022 IR 149", "ISO-2022-JP"},
        {"ISO_IR 100\\ISO_IR 144", std::nullopt},  // other multi-valued terms
        {"ISO 2022 IR 100", std::nullopt},         // code extensions
        {"ISO 2022 IR 6\\ISO 2022 IR 100", std::nullopt},
        {"ISO_IR 6\\ISO_IR 6", std::nullopt},
        {"iso_ir 144", std::nullopt},  // case matters
        {"ISO_IR  144", std::nullopt},
        {"ISO_IR 999", std::nullopt},
        {"UTF-8", std::nullopt},
        {"ISO_IR 144\\", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DICOMDocument::encoding(c.term), c.name) << '"' << c.term.value_or("(none)") << '"';
}

TEST(DICOMCharacterSet, DecodesAttributeTextStrictly) {
    // The bytes are those stored in the file and the expected text is UTF-8. The first field just
    // labels a failure.
    struct Case {
        const char* what;
        std::optional<std::string> characterSet;
        std::string bytes;
        std::string expected;
    };
    // The fallback runs only after the declared encoding fails. Under ISO_IR 109, 0xC3 is
    // undefined, so C3 A9 is retried as UTF-8 and gives "é", while a lone A5 fails both ways.
    // ISO_IR 144 defines all high bytes, so D0 96 never reaches UTF-8 and gives "а" and U+0096.
    // The Luxembourg name mixes Latin "ce" and "yp" with Cyrillic letters; retyping it all in
    // Cyrillic would break the row. Its literal is split because "\xda" would otherwise take the
    // following "ce" as more hex digits.
    const Case cases[] = {
        {"ASCII without a character set", std::nullopt, "Ivanov^Petr", "Ivanov^Petr"},
        {"UTF-8 Cyrillic without a character set fails ASCII, reads as UTF-8", std::nullopt, "Иванов^Пётр",
         "Иванов^Пётр"},
        {"ISO-8859-5 Cyrillic without a character set", std::nullopt, "\xbb\xee\xda\xe1", kUnsupported},
        {"ISO_IR 6 is ASCII", "ISO_IR 6", "\xe9", kUnsupported},
        {"ISO_IR 192 keeps Cyrillic", "ISO_IR 192", "Сидорова^Анна", "Сидорова^Анна"},
        {"ISO_IR 192 overlong slash", "ISO_IR 192", "a\xc0\xaf", kUnsupported},
        {"ISO_IR 192 overlong three-byte form", "ISO_IR 192", "\xe0\x80\xaf", kUnsupported},
        {"ISO_IR 192 surrogate", "ISO_IR 192", "\xed\xa0\x80", kUnsupported},
        {"ISO_IR 192 above U+10FFFF", "ISO_IR 192", "\xf4\x90\x80\x80", kUnsupported},
        {"ISO_IR 192 cut-off sequence", "ISO_IR 192", "\xe4\xb8", kUnsupported},
        {"ISO_IR 192 stray continuation byte", "ISO_IR 192", "a\x80", kUnsupported},
        {"ISO_IR 192 byte 0xFF", "ISO_IR 192", "\xff", kUnsupported},
        {"ISO_IR 192 four-byte character", "ISO_IR 192", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"ISO_IR 144 Cyrillic", "ISO_IR 144",
         "\xbb\xee\xda"
         "ce\xdc\xd1yp\xd3",
         "Люкceмбypг"},
        {"ISO_IR 144 padded term", "ISO_IR 144 ", "\xbf\xd5\xe2\xe0\xde\xd2", "Петров"},
        {"ISO_IR 144 reads every byte, UTF-8 included", "ISO_IR 144", "\xd0\x96", "а\u0096"},
        {"ISO_IR 100 French", "ISO_IR 100", "Buc^J\xe9r\xf4me", "Buc^Jérôme"},
        {"ISO_IR 109 undefined byte", "ISO_IR 109", "\xa5", kUnsupported},
        {"ISO_IR 109 undefined byte, valid UTF-8", "ISO_IR 109", "\xc3\xa9", "é"},
        {"ISO_IR 127 Arabic", "ISO_IR 127", "\xe2\xc8\xc7\xe6\xea^\xe4\xe6\xd2\xc7\xd1", "قباني^لنزار"},
        {"ISO_IR 126 Greek", "ISO_IR 126", "\xc4\xe9\xef\xed\xf5\xf3\xe9\xef\xf2", "Διονυσιος"},
        {"ISO_IR 138 Hebrew", "ISO_IR 138", "\xf9\xf8\xe5\xef^\xe3\xe1\xe5\xf8\xe4", "שרון^דבורה"},
        {"ISO_IR 166 Thai", "ISO_IR 166", "\xca\xc7\xd1\xca\xb4\xd5", "สวัสดี"},
        {"ISO_IR 166 undefined byte", "ISO_IR 166", "\xff", kUnsupported},
        {"ISO_IR 13 half-width katakana", "ISO_IR 13", "\xd4\xcf\xc0\xde", "ﾔﾏﾀﾞ"},
        // 0x5C stays the value separator and 0x7E a tilde, next to katakana as well.
        {"ISO_IR 13 separator and tilde", "ISO_IR 13", "1.5\\-2~3", "1.5\\-2~3"},
        {"ISO_IR 13 katakana values", "ISO_IR 13", "\xd4\xcf\xc0\xde\\\xc0\xdb\xb3~", "ﾔﾏﾀﾞ\\ﾀﾛｳ~"},
        {"GB18030", "GB18030", "Wang^XiaoDong=\xcd\xf5^\xd0\xa1\xb6\xab=", "Wang^XiaoDong=王^小东="},
        {"GB18030 cut-off sequence", "GB18030", "\xcd", kUnsupported},
        {"GBK", "GBK", "\xcd\xf5", "王"},
        {"ISO 2022 IR 87 Japanese", "ISO 2022 IR 6\\ISO 2022 IR 87", "\x1b$B$d$^$@\x1b(B^\x1b$B$?$m$&\x1b(B ",
         "やまだ^たろう"},
        // A cut-off escape fails ISO-2022-JP but is plain 7-bit text, so UTF-8 reads it.
        {"ISO 2022 IR 87 cut-off escape", "\\ISO 2022 IR 87", "\x1b$B$", "\x1b$B$"},
        {"ISO 2022 IR 87 cut-off escape with a high byte", "\\ISO 2022 IR 87", "\x1b$B$\xff", kUnsupported},
        {"ISO 2022 IR 87 ASCII", "\\ISO 2022 IR 87", "Yamada^Tarou", "Yamada^Tarou"},
        // Back from kanji to JIS X 0201 Roman (ESC ( J): 0x5C still separates values.
        {"ISO 2022 IR 13 Roman after kanji", "ISO 2022 IR 13\\ISO 2022 IR 87", "\x1b$B;3ED\x1b(J\\\x1b$BB@O:\x1b(J~1",
         "山田\\太郎~1"},
        {"ISO 2022 IR 13 without kanji reads UTF-8", "ISO 2022 IR 13", "1\\2~3", "1\\2~3"},
        // glibc's ISO-2022-KR expects shift-out/shift-in; DICOM writes the Korean bytes
        // with the high bit set, which the converter refuses.
        {"ISO 2022 IR 149 ASCII", "\\ISO 2022 IR 149", "Hong^Gildong", "Hong^Gildong"},
        {"ISO 2022 IR 149 high-bit Korean", "\\ISO 2022 IR 149", "\x1b$)C\xb1\xe8\xc8\xf1\xc1\xdf", kUnsupported},
        {"unknown multi-valued term reads UTF-8", "ISO_IR 100\\ISO_IR 144", "Жук", "Жук"},
        {"unknown multi-valued term, Latin-1 bytes", "ISO_IR 100\\ISO_IR 144", "J\xe9r\xf4me", kUnsupported},
        {"character set with a non-ASCII byte counts as none", "ISO_IR 144\xff", "Жук", "Жук"},
        {"character set with a non-ASCII byte, ISO-8859-5 bytes", "ISO_IR 144\xff", "\xbf\xd5", kUnsupported},
        {"converted text is trimmed too", "ISO_IR 144", " \xbf\xd5\xe2\xe0\xde\xd2\0"s, "Петров"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodedName(c.characterSet, c.bytes), c.expected) << c.what;
}

TEST(DICOMCharacterSet, InvalidBase64CharacterSetMeansASCII) {
    // The character set has 14 characters, not a multiple of four, so the strict Base64 decoder
    // refuses it. The JSON is written by hand here to get such a value in; the name is encoded
    // properly.
    const std::string json = R"({"tags":{"00080005":"SVNPX0lSIDE0NA","00100010":")" + base64("\xbf\xd5") +
                             R"("},"frames":[],"references":[]})";
    const auto document = DICOMDocument::parseMetadata("file:///x", json);
    // The attribute stays in the map with an empty value, and parsing goes on instead of failing.
    EXPECT_EQ(document.tags.at("00080005"), "");
    // BF D5 is neither ASCII nor valid UTF-8: 0xBF is a continuation byte and cannot start a
    // character.
    EXPECT_EQ(document.tags.at("00100010"), kUnsupported);
}

TEST(DICOMCharacterSet, FramesAndReferencesUseTheDocumentEncoding) {
    // The arguments are the document's tags, the tags of one frame, and one reference. In
    // ISO-8859-5, BF is "П" and D5 is "е"; the character set is declared once, at document level.
    const auto document = DICOMDocument::parseMetadata(
        "file:///x", metadataJSON({{"00080005", "ISO_IR 144"}}, {{{"00209158", "\xbf\xd5"}}}, {"\xbf\xd5\\A"}));
    EXPECT_EQ(document.tags.at("00080005"), "ISO_IR 144");
    EXPECT_EQ(document.frameTags.at(0).at("00209158"), "Пе");
    // The backslash between the parts of a file reference has to survive the conversion, as the
    // reference is split into a path there.
    EXPECT_EQ(document.references.at(0), "Пе\\A");
}

TEST(DICOMCharacterSet, ShiftStateDoesNotCarryOverToTheNextValue) {
    // Values that end, or fail, inside the kanji set; each next value starts in ASCII.
    const auto document = DICOMDocument::parseMetadata("file:///x", metadataJSON({{"00080005", "\\ISO 2022 IR 87"},
                                                                                  {"00100010", "\x1b$B$d"},
                                                                                  {"00100020", "$d"},
                                                                                  {"00100030", "\x1b$B$d\xff"},
                                                                                  {"00100040", "$d"}},
                                                                                 {{{"00209158", "$d"}}}, {"$d"}));
    // The value ends without the escape back to ASCII and is still accepted: 24 64 in the kanji
    // set is "や".
    EXPECT_EQ(document.tags.at("00100010"), "や");
    // The same two bytes with no escape before them are plain "$d". A converter still in the kanji
    // set would give "や" here.
    EXPECT_EQ(document.tags.at("00100020"), "$d");
    // The bad byte comes after the switch to kanji, so the conversion stops midway with the shift
    // state changed.
    EXPECT_EQ(document.tags.at("00100030"), kUnsupported);
    // Shows that the state is reset after a failure as well as after a success.
    EXPECT_EQ(document.tags.at("00100040"), "$d");
    // Frame tags and references come after the document's tags, and must not inherit a state from
    // them either.
    EXPECT_EQ(document.frameTags.at(0).at("00209158"), "$d");
    EXPECT_EQ(document.references.at(0), "$d");
}

TEST(DICOMTextDecoding, UTF8Validation) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // The valid rows sit on the edges of the ranges: U+0080, U+07FF, U+0800, U+FFFF, U+D7FF and
    // U+E000 on either side of the surrogates, U+10000 and U+10FFFF. The refused ones are their
    // neighbours: overlong forms, surrogates, values above U+10FFFF, a five-byte form, cut-off
    // sequences and wrong continuation bytes. The row with a NUL passes its length, 10, because
    // the constructor would otherwise stop at the NUL.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {std::string("nul\0inside", 10), true},
        {"\xc2\x80", true},
        {"\xdf\xbf", true},
        {"\xe0\xa0\x80", true},
        {"\xef\xbf\xbf", true},
        {"\xed\x9f\xbf", true},
        {"\xee\x80\x80", true},
        {"\xf0\x90\x80\x80", true},
        {"\xf4\x8f\xbf\xbf", true},
        {"\xc0\x80", false},
        {"\xc1\xbf", false},
        {"\xe0\x9f\xbf", false},
        {"\xf0\x8f\xbf\xbf", false},
        {"\xed\xa0\x80", false},
        {"\xed\xbf\xbf", false},
        {"\xf4\x90\x80\x80", false},
        {"\xf5\x80\x80\x80", false},
        {"\xf8\x88\x80\x80\x80", false},
        {"\xc2", false},
        {"\xe2\x82", false},
        {"\xc2\x41", false},
        {"\xe2\x28\xa1", false},
        {"\xf0\x90\x28\xbc", false},
        {"\x80", false},
        {"\xfe", false},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the bytes, so that invalid UTF-8 does not reach the test log raw.
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    }
}

TEST(DICOMTextDecoding, Base64IsStrict) {
    // An empty result means refused. It differs from an empty string, which is the right answer
    // for empty text.
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // Input must be whole groups of four, with padding only at the very end. "QQ==" holds one
    // byte; "Q===" has a single digit, 6 bits, which is less than a byte. Line breaks, spaces, the
    // URL alphabet's "-" and "_", and bytes above 0x7F are refused, not skipped.
    const Case cases[] = {
        {"", ""},
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"0J/QtQ==", "Пе"},
        {"+/+/", "\xfb\xff\xbf"},
        {"QQ", std::nullopt},
        {"QQ=", std::nullopt},
        {"Q===", std::nullopt},
        {"====", std::nullopt},
        {"QQ==QQ==", std::nullopt},
        {"QQ=A", std::nullopt},
        {"QUJD\n", std::nullopt},
        {"QU JD", std::nullopt},
        {"QU-D", std::nullopt},
        {"QU_D", std::nullopt},
        {"QUJ\xd0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeBase64(c.text), c.bytes) << '"' << c.text << '"';
}

// Real files with their own character sets, read through the codec.
TEST(DICOMCharacterSet, RealFiles) {
    // One row checks one attribute. A file with several rows is read again for each of them.
    struct Case {
        const char* file;
        const char* key;
        const char* expected;
    };
    // Two files pair an unreadable name with a readable second attribute, which shows that one
    // failed value does not spoil the rest of the document. Attribute 00101001 has two values,
    // each with its own escapes, and the backslash between them remains. The names in chrX1 and
    // chrX2 differ in one character, 東 against 东, so the rows are not duplicates.
    const Case cases[] = {
        {"chrRuss.dcm", "00100010", "Люкceмбypг"},
        {"chrX1.dcm", "00100010", "Wang^XiaoDong=王^小東="},
        {"chrX2.dcm", "00100010", "Wang^XiaoDong=王^小东="},
        {"chrArab.dcm", "00100010", "قباني^لنزار"},
        {"chrFren.dcm", "00100010", "Buc^Jérôme"},
        {"chrGerm.dcm", "00100010", "Äneas^Rüdiger"},
        {"chrGreek.dcm", "00100010", "Διονυσιος"},
        {"chrHbrw.dcm", "00100010", "שרון^דבורה"},
        {"chrH31.dcm", "00100010", "Yamada^Tarou=山田^太郎=やまだ^たろう"},
        {"chrJapMulti.dcm", "00100010", "やまだ^たろう"},
        {"chrJapMulti.dcm", "00101001", "やまだ^たろう\\やまだ^たろう"},
        {"chrJapMulti.dcm", "001021b0", "たろう"},
        {"chrJapMultiExplicitIR6.dcm", "00100010", "やまだ^たろう"},
        // Half-width katakana in the high half is not part of ISO-2022-JP.
        {"chrH32.dcm", "00100010", kUnsupported},
        {"chrH32.dcm", "00100020", "H32EXAMPLE"},
        // Korean written with the high bit set is refused by the ISO-2022-KR converter.
        {"chrKoreanMulti.dcm", "00100010", kUnsupported},
        {"chrKoreanMulti.dcm", "00080060", "CR"},
        {"chrI2.dcm", "00100010", kUnsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto document = DICOMDocument::read(pydicomCharsetFile(c.file));
        EXPECT_EQ(document.tags.at(c.key), c.expected) << c.key;
    }
    // patientName() is the form for display: the caret between name parts becomes a space, while
    // the tag itself keeps it.
    EXPECT_EQ(DICOMDocument::read(pydicomCharsetFile("chrRuss.dcm")).patientName(), "Люкceмбypг");
    EXPECT_EQ(DICOMDocument::read(pydicomCharsetFile("chrFren.dcm")).patientName(), "Buc Jérôme");
}

// A medium in ISO_IR 13 written by pydicom: its multi-valued numbers keep their
// separators, and its DICOMDIR's multi-part reference leads to the image.
TEST(DICOMCharacterSet, JapaneseSingleByteMedium) {
    const TestFolder medium("iso-ir-13");
    // The tools directory is a string literal from the build, joined with its neighbours at
    // compile time. The single quotes keep paths with spaces in one argument.
    const std::string command = "/usr/bin/python3 '" VARNHOLT_TOOLS_DIR "/test-images/make_iso_ir_13_media.py' '" +
                                medium.path().string() + "'";
    // Stops the test here when the script fails, since the rest reads the files it writes.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto imagePath = medium / "IMAGES" / "KANA" / "IM1";

    const auto image = DICOMDocument::read(imagePath);
    EXPECT_EQ(image.tags.at("00080005"), "ISO_IR 13");
    EXPECT_EQ(image.patientName(), "ﾔﾏﾀﾞ ﾀﾛｳ");
    // These fractions are exact in binary, so the whole geometry can be compared with ==. The
    // numbers can only be split if byte 0x5C is still a backslash after the Japanese conversion,
    // not a yen sign.
    DICOMGeometry expected;
    expected.origin = {-12.5, 30.25, 7};
    expected.column = {0, 1, 0};
    expected.row = {0, 0, -1};
    expected.columnSpacing = 0.75;
    expected.rowSpacing = 0.5;
    EXPECT_EQ(image.geometry(0), expected);
    // The width attribute holds two values, 400 and 1500, as the next check shows; the window
    // takes the first.
    EXPECT_EQ(DICOMWindow::from(image.tags), (DICOMWindow{40, 400}));
    EXPECT_EQ(DICOMDocument::numbers(image.tag("00281051")), (std::vector<double>{400, 1500}));

    const auto dicomdir = DICOMDocument::read(medium / "DICOMDIR");
    // The reference keeps the form stored in the DICOMDIR. The scan below has to turn its
    // backslashes into folders.
    EXPECT_EQ(dicomdir.references, std::vector<std::string>{"IMAGES\\KANA\\IM1"});
    const auto result = DICOMImport::scan({medium / "DICOMDIR"}, {});
    // Must stop the test on a wrong count, because front() on an empty list is undefined.
    ASSERT_EQ(result.documents.size(), 1u);
    EXPECT_EQ(result.documents.front()->url, fileURL(imagePath));
    EXPECT_EQ(result.missingReferences, 0);
}

}  // namespace varnholt
