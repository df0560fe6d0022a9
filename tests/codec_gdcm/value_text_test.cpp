// Our value text against GDCM's string filter, attribute by attribute: over every real
// sample file the codec reads, and over a table of every value representation written
// with edge values. Wherever appendValueText gives a text, it must be the filter's.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gdcmReader.h>
#include <gdcmStringFilter.h>
#include <gdcmTrace.h>

#include "support/dicom_writer.h"
#include "support/sample_files.h"
#include "support/test_folder.h"
#include "worker/value_text.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The outcome for one file. A file that can't be read gives the same empty differences as a
// perfect match, so callers must also check what was compared.
struct Comparison {
    size_t compared = 0;        // attributes whose text appendValueText gave
    std::set<std::string> vrs;  // their value representations
    std::vector<std::string> differences;
};

std::string printable(const std::string& bytes) {
    std::string out;
    // The unsigned type matters: a negative char would be widened with its sign and printed as
    // ffffffd0 instead of d0.
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

// Reads the header as the worker does (up to the Pixel Data, which is skipped) and
// compares every top-level attribute with a plain byte value.
Comparison compareWithFilter(const fs::path& path) {
    // These switches hold for the whole process, so GDCM stays quiet in later tests as well.
    gdcm::Trace::WarningOff();
    gdcm::Trace::ErrorOff();
    Comparison comparison;
    gdcm::Reader reader;
    reader.SetFileName(path.c_str());
    const gdcm::Tag pixelData(0x7FE0, 0x0010);
    // The set names the elements whose values are skipped: Float Pixel Data, Double Float Pixel
    // Data and Pixel Data.
    if (!reader.ReadUpToTag(pixelData, {gdcm::Tag(0x7FE0, 0x0008), gdcm::Tag(0x7FE0, 0x0009), pixelData}))
        return comparison;
    const gdcm::File& file = reader.GetFile();
    // Binary numbers can't be read without the byte order of the data set, and appendValueText has
    // no other way to learn it.
    const bool littleEndian = file.GetHeader().GetDataSetTransferSyntax().GetSwapCode() == gdcm::SwapCode::LittleEndian;
    gdcm::StringFilter filter;
    filter.SetFile(file);
    for (const gdcm::DataElement& element : file.GetDataSet().GetDES()) {
        const gdcm::ByteValue* value = element.GetByteValue();
        // Sequences and empty elements have no byte value and are passed over; sequences are not
        // searched for nested attributes. Values above 65536 bytes are left out too.
        if (!value || value->GetLength() > 65536) continue;
        const gdcm::VR vr = element.GetVR();
        std::string ours;
        // A false return means that the text is left to the filter, so there is nothing to
        // compare. The string is new for each element because appendValueText adds to what is
        // there.
        if (!dicom_codec::appendValueText(ours, vr, std::string_view(value->GetPointer(), value->GetLength()),
                                          littleEndian))
            continue;
        // Counted before the texts are compared, so that attributes with differing texts are
        // included.
        ++comparison.compared;
        comparison.vrs.insert(gdcm::VR::GetVRString(vr));
        const std::string filtered = filter.ToString(element);
        if (ours == filtered) continue;
        std::ostringstream tag;
        tag << element.GetTag();
        comparison.differences.push_back(tag.str() + " " + gdcm::VR::GetVRString(vr) + ": ours \"" + printable(ours) +
                                         "\", filter \"" + printable(filtered) + "\"");
    }
    return comparison;
}

// Copies the bytes in the host's own order, unlike le16, which names its order. It suits plain
// numbers, not objects that hold pointers.
std::string bytesOf(const auto& value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// The type is named at the call because it sets the width: four int16_t values give 8 bytes, with
// no separator between them, as DICOM stores multiple binary values.
template <typename T>
std::string valuesOf(std::initializer_list<T> values) {
    std::string bytes;
    for (const T value : values) bytes += bytesOf(value);
    return bytes;
}

TEST(ValueText, EveryAttributeOfEveryReadableSampleFileHasTheFiltersText) {
    size_t files = 0;
    size_t compared = 0;
    std::set<std::string> vrs;
    for (const auto& [name, outcome] : recordedOutcomes("codec/header_metadata.tsv")) {
        // Files the codec refuses may stop GDCM on an assertion; they are not read.
        if (outcome.starts_with("error:")) continue;
        SCOPED_TRACE(name);
        const Comparison comparison = compareWithFilter(sampleFile(name));
        // Reports each difference as a failure of its own and carries on, so that one run shows
        // them all.
        for (const std::string& difference : comparison.differences) ADD_FAILURE() << difference;
        ++files;
        compared += comparison.compared;
        vrs.insert(comparison.vrs.begin(), comparison.vrs.end());
    }
    // Without these lower bounds the test would pass when no file was read or no text was given.
    // The list of representations below guards in the same way against one that silently falls
    // back to the filter.
    EXPECT_GT(files, 100u);
    EXPECT_GT(compared, 3000u);
    for (const char* vr : {"AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO",
                           "LT", "PN", "SH", "SL", "SS", "ST", "TM", "UI", "UL", "US"})
        EXPECT_TRUE(vrs.contains(vr)) << vr;
}

TEST(ValueText, EveryValueRepresentationWithEdgeValuesHasTheFiltersText) {
    struct Case {
        const char* vr;
        std::string value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const float floatMax = std::numeric_limits<float>::max();
    // NULs are joined in from a string of known length, because a literal converted to a string
    // ends at its first NUL.
    const std::string nul(1, '\0');
    const std::vector<Case> cases = {
        // Character values: empty, padded, odd lengths, NULs inside and at the end,
        // several values, bytes above ASCII.
        {"AE", ""},
        {"AE", "STORE" + nul},
        {"AS", "040Y"},
        {"CS", "CT "},
        {"CS", "A\\B\\C"},
        {"CS", nul + nul},
        {"DA", "20200101"},
        {"DA", "2020" + nul + "01"},
        {"DS", "0.5\\0.5 "},
        {"DS", " 1.5e3"},
        {"DT", "20200101120000.5"},
        {"IS", "12"},
        {"IS", "-7\\8"},
        {"LO", " x " + nul + " y"},
        {"LO", "\xd0\x9f\xd1\x80\xd0\xb8"},
        {"LT", "line\r\nline"},
        {"PN", "Doe^John" + nul},
        {"PN", "=^"},
        {"SH", "odd"},
        {"ST", std::string(1023, 's')},
        {"TM", "120000.123456"},
        {"UC", "UC" + nul},
        {"UI", "1.2"},
        {"UI", "1.2" + nul + nul},
        {"UI", "1" + nul + ".2"},
        {"UI", "1.2 "},
        {"UI", nul},
        {"UI", "1.2\\3.4"},
        {"UR", "http://x/ "},
        {"UT", std::string(70, 'u') + nul},
        // Numbers: empty, single, several, extremes, a length that is no whole number of values.
        {"US", ""},
        {"US", le16(0)},
        {"US", le16(65535) + le16(1) + le16(512)},
        {"US", "\x01"},
        {"US", "\x01\x00\x02"},
        {"SS", valuesOf<int16_t>({-32768, -1, 0, 32767})},
        {"SS", "\xff"},
        {"UL", valuesOf<uint32_t>({0, 4294967295u, 2147483648u})},
        {"UL", "\x01\x02"},
        {"SL", valuesOf<int32_t>({std::numeric_limits<int32_t>::min(), -1, 2147483647})},
        {"SL", "\x01\x02\x03"},
        {"FL", ""},
        {"FL", valuesOf<float>({2.5f, 3.1f, 1e-7f, 16777216.f, -0.f, floatMax, 1e-45f})},
        {"FL", valuesOf<float>({float(nan), -float(nan), float(infinity), -float(infinity), 0.1f, 100000.f, 1000000.f,
                                123456.5f, 0.000123456789f, 999999.5f})},
        {"FL", bytesOf(2.5f) + "ab"},
        {"FD", ""},
        {"FD", valuesOf<double>({1.0 / 3, -0.0, 1e300, 1e-300, 123456789.0, 0.1, 1e21, 100000, 1000000, 5e-324})},
        {"FD", valuesOf<double>({nan, -nan, infinity, -infinity, 221.36444, -1.5, 0.0001, 0.00001, 999999.5, 1e-5})},
        {"FD", bytesOf(1.5) + "abc"},
        {"FD", "abcd"},
        {"AT", le16(0x0054) + le16(0x0010)},
        {"AT", le16(0x0054) + le16(0x0010) + le16(0xFFFE) + le16(0xE000)},
        {"AT", le16(0x3004)},
        {"AT", le16(0x3004) + le16(0x000C) + "\x01\x02"},
    };
    // Each case once under a public tag of its own representation, once under a public tag
    // of another (the element's recorded VR counts) and once as a private attribute.
    TestFolder folder{"value-text"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.vr) + " \"" + printable(c.value) + "\"");
        DicomTestDataSet dataSet;
        // The creator at (0009,0010) claims the elements (0009,1000) to (0009,10FF), so
        // (0009,1001) belongs to it, while (0011,1001) has no creator. Rows and Study Instance
        // UID, the last two tags, are normally US and UI but here carry the representation of the
        // case.
        dataSet.set(0x0009, 0x0010, "LO", "GEMS_IDEN_01")
            .set(0x0009, 0x1001, c.vr, c.value)
            .set(0x0011, 0x1001, c.vr, c.value)
            .set(0x0028, 0x0010, c.vr, c.value)
            .set(0x0020, 0x000D, c.vr, c.value);
        const fs::path path = folder / ("case-" + std::to_string(i) + ".dcm");
        writeDicomFile(path, dataSet);
        const Comparison comparison = compareWithFilter(path);
        for (const std::string& difference : comparison.differences) ADD_FAILURE() << difference;
        // LO: the private creator. GDCM keeps no value for an empty element.
        const std::set<std::string> expected =
            c.value.empty() ? std::set<std::string>{"LO"} : std::set<std::string>{c.vr, "LO"};
        // Equal texts alone don't show that anything was compared. The set does: it must hold the
        // representation of the case, or the text was left to the filter or the file was not read.
        // For LO cases both names fall together into one.
        EXPECT_EQ(comparison.vrs, expected);
    }
}

TEST(ValueText, LeavesOtherRepresentationsAndBigEndianNumbersToTheFilter) {
    struct Case {
        gdcm::VR::VRType vr;
        bool littleEndian;
        bool written;
    };
    // Byte order matters for numbers alone: US, FD and AT are refused when big endian, while LO
    // and UI are still written, since their characters are single bytes in either order.
    const Case cases[] = {
        {gdcm::VR::INVALID, true, false}, {gdcm::VR::SQ, true, false},  {gdcm::VR::OB, true, false},
        {gdcm::VR::OW, true, false},      {gdcm::VR::OF, true, false},  {gdcm::VR::OD, true, false},
        {gdcm::VR::OL, true, false},      {gdcm::VR::SV, true, false},  {gdcm::VR::UV, true, false},
        {gdcm::VR::UN, true, false},      {gdcm::VR::US, false, false}, {gdcm::VR::FD, false, false},
        {gdcm::VR::AT, false, false},     {gdcm::VR::LO, false, true},  {gdcm::VR::UI, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gdcm::VR::GetVRString(c.vr));
        // The text already there shows both rules at once: a written value is added after it, and
        // a refusal leaves it untouched.
        std::string out = "kept";
        EXPECT_EQ(dicom_codec::appendValueText(out, c.vr, "\x01\x02\x03\x04", c.littleEndian), c.written);
        EXPECT_EQ(out, c.written ? std::string("kept\x01\x02\x03\x04") : std::string("kept"));
    }
}

}  // namespace

}  // namespace varnholt
