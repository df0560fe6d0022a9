// File names compared the way people read them: lower-cased, NFC, and the DICOMDIR name.
#include "dicom/unicode_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace varnholt {

namespace {

struct TextCase {
    std::string_view text;
    std::string_view expected;
};

TEST(UnicodeNames, LowerCasesAsciiAndOtherScripts) {
    const TextCase cases[] = {
        {"IM0001.DCM", "im0001.dcm"},
        {"already lower", "already lower"},
        {"", ""},
        {"СНИМОК", "снимок"},
        {"Étude", "étude"},
        {"ÄBC-ß", "äbc-ß"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(lowerCased(c.text), c.expected) << c.text;
}

TEST(UnicodeNames, ComposesToNFC) {
    const TextCase cases[] = {
        {"e\u0301tude", "\u00E9tude"},  // decomposed é
        {"\u00E9tude", "\u00E9tude"},   // already composed
        {"A\u030A", "\u00C5"},          // A with ring above
        {"plain/IM1", "plain/IM1"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(normalizedNFC(c.text), c.expected) << c.text;
}

TEST(UnicodeNames, RecognisesDicomdirInAnyLetterCase) {
    for (std::string_view name : {"DICOMDIR", "dicomdir", "DicomDir"}) EXPECT_TRUE(isDICOMDIRName(name)) << name;
    for (std::string_view name : {"DICOMDIR.bak", "DICOMDI", "", "DICOMDİR", "XICOMDIR"})
        EXPECT_FALSE(isDICOMDIRName(name)) << name;
}

}  // namespace

}  // namespace varnholt
