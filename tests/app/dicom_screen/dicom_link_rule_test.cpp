// The link sheet's "Загрузить" is enabled exactly for the links the download admits, after
// trimming white space and line breaks at both ends.
#include <gtest/gtest.h>

#include "dicom_screen/dicom_link_sheet.h"

namespace varnholt {
namespace {

TEST(LinkSheetRule, AdmitsHTTPSAnywhereAndHTTPOnlyOnTheLocalNetwork) {
    const struct {
        const char* link;
        bool admitted;
    } cases[] = {
        {"https://pacs.example.org/study.zip", true},
        {"  \n https://pacs.example.org/study.zip \t\r\n", true},
        {"https://pacs.exa mple.org/study.zip", false},
        {"http://192.168.4.20:8042/dicom-web/studies/1.2.3", true},
        {"http://pacs.example.org/study.zip", false},
        {"ftp://pacs.example.org/study.zip", false},
        {"file:///tmp/study.zip", false},
        {"https://doctor:secret@pacs.example.org/study.zip", false},
        {"https://pacs.example.org:70000/study.zip", false},
        {"", false},
        {"   ", false},
        {"study.zip", false},
    };
    for (const auto& test : cases) EXPECT_EQ(linkAdmitted(QString::fromUtf8(test.link)), test.admitted) << test.link;
}

}  // namespace
}  // namespace varnholt
