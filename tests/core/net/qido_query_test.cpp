// The PACS search form: its base address, filters, dates and identifiers, the WADO-RS
// address of a pick, and the rows made of DICOM JSON records.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dicom/dicom_error.h"
#include "net/qido_messages.h"
#include "net/qido_query.h"

namespace varnholt {

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

template <class Call>
std::string failure(Call call) {
    try {
        call();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "no failure";
}

QIDOQuery atServer(const std::string& server) {
    QIDOQuery query;
    query.server = server;
    return query;
}

TEST(QIDOQuery, EndpointNormalisesOrRefusesTheBaseAddress) {
    struct Case {
        const char* server;
        const char* base;  // null: refused with the address sentence
    };
    const Case cases[] = {
        {"  https://10.1.2.3/dicom-web/STUDIES \n", "https://10.1.2.3/dicom-web/"},
        {"https://pacs.example.org/dicom-web", "https://pacs.example.org/dicom-web"},
        {"https://pacs.example.org/dicom-web/", "https://pacs.example.org/dicom-web/"},
        {"https://pacs.example.org/dicom-web/studies/studies", "https://pacs.example.org/dicom-web/studies/"},
        {"http://192.168.1.20:8042/dicom-web", "http://192.168.1.20:8042/dicom-web"},
        {"", nullptr},
        {" \u2028 ", nullptr},
        {"https://user:secret@pacs.example.org/dicom-web", nullptr},
        {"https://user@pacs.example.org/dicom-web", nullptr},
        {"https://pacs.example.org/dicom-web?x=1", nullptr},
        {"https://pacs.example.org/dicom-web#top", nullptr},
        {"https://pacs.example.org/dicom web", nullptr},
        {"https://pacs.example.org/dicom\u00a0web", nullptr},
        {"http://pacs.example.org/dicom-web", nullptr},
        {"ftp://10.0.0.1/dicom-web", nullptr},
        {"pacs.example.org/dicom-web", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        if (c.base) {
            EXPECT_EQ(atServer(c.server).endpoint(), c.base);
        } else {
            EXPECT_EQ(failure([&] { atServer(c.server).endpoint(); }), qido_message::kAddress);
        }
    }
}

TEST(QIDOQuery, FiltersKeepTheirOrderAndLeaveOutEmptyValues) {
    QIDOQuery query = atServer("https://pacs.example.org/dicom-web");
    query.patientID = " 123 ";
    query.modality = "mr";
    EXPECT_EQ(query.filters(), (Items{{"PatientID", "123"}, {"ModalitiesInStudy", "MR"}}));

    query.patientName = "DOE^J+";
    query.accession = "\tA-7\n";
    EXPECT_EQ(
        query.filters(),
        (Items{
            {"PatientID", "123"}, {"PatientName", "DOE^J+"}, {"AccessionNumber", "A-7"}, {"ModalitiesInStudy", "MR"}}));
}

TEST(QIDOQuery, StudyDateTakesTheDICOMRangeForms) {
    struct Case {
        const char* start;
        const char* end;
        const char* value;  // null: no StudyDate item
    };
    const Case cases[] = {
        {"01.02.2024", "", "20240201-"},
        {"", "05.02.2024", "-20240205"},
        {"05.02.2024", "05.02.2024", "20240205"},
        {"01.02.2024", "05.02.2024", "20240201-20240205"},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        QIDOQuery query = atServer("https://pacs.example.org");
        query.start = c.start;
        query.end = c.end;
        Items expected;
        if (c.value) expected.emplace_back("StudyDate", c.value);
        EXPECT_EQ(query.filters(), expected) << c.start << " … " << c.end;
    }
    QIDOQuery reversed = atServer("https://pacs.example.org");
    reversed.start = "05.02.2024";
    reversed.end = "01.02.2024";
    EXPECT_EQ(failure([&] { reversed.filters(); }), qido_message::kDateOrder);
}

TEST(QIDOQuery, DatesMustBeRealDaysWrittenDayMonthYear) {
    const std::pair<const char*, const char*> accepted[] = {
        {" 01.02.2024\t", "20240201"}, {"29.02.2024", "20240229"}, {"31.12.0999", "09991231"}, {"", ""}};
    for (const auto& [text, value] : accepted) EXPECT_EQ(QIDOQuery::date(text), value) << text;
    for (const char* text : {"1.2.2024", "31.02.2024", "29.02.2023", "2024-02-01", "01.13.2024", "00.01.2024",
                             "01.02.24", "01.02.02024", "01.02.2024.", "01,02,2024", "01.02.2024\n", "01.02.0000"})
        EXPECT_EQ(failure([&] { QIDOQuery::date(text); }), qido_message::kDate) << text;
}

TEST(QIDOQuery, IdentifiersAreDotSeparatedDigitRuns) {
    for (const char* uid : {"1.2.840.10008.1", "1.02", "7"}) EXPECT_NO_THROW(QIDOQuery::validateUID(uid)) << uid;
    for (const std::string uid : {std::string(), std::string("1..2"), std::string(".1"), std::string("1."),
                                  std::string("1.2.a"), std::string("1 .2"), std::string(65, '1')})
        EXPECT_EQ(failure([&] { QIDOQuery::validateUID(uid); }), qido_message::kUID) << uid;
    EXPECT_NO_THROW(QIDOQuery::validateUID(std::string(64, '1')));
}

TEST(QIDOQuery, RetrieveAddressesAStudyOrOneOfItsSeries) {
    for (const char* server : {"https://pacs.example.org/dicom-web", "https://pacs.example.org/dicom-web/",
                               "https://pacs.example.org/dicom-web/studies"}) {
        const QIDOQuery query = atServer(server);
        EXPECT_EQ(query.retrieve("1.2.3"), "https://pacs.example.org/dicom-web/studies/1.2.3") << server;
        EXPECT_EQ(query.retrieve("1.2.3", "1.2.3.4"), "https://pacs.example.org/dicom-web/studies/1.2.3/series/1.2.3.4")
            << server;
    }
    const QIDOQuery query = atServer("https://pacs.example.org");
    EXPECT_EQ(failure([&] { query.retrieve("1.a"); }), qido_message::kUID);
    EXPECT_EQ(failure([&] { query.retrieve("1.2", "x"); }), qido_message::kUID);
    // The study's identifier is checked first, then the address, then the series.
    EXPECT_EQ(failure([&] { atServer("http://pacs.example.org").retrieve("1.2", "x"); }), qido_message::kAddress);
}

nlohmann::json attribute(nlohmann::json values) { return {{"vr", "XX"}, {"Value", std::move(values)}}; }

TEST(QIDORow, ReadsTheDisplayTextOfARecord) {
    const nlohmann::json study = {
        {"0020000D", attribute({"1.2.3"})},    {"00100010", attribute({{{"Alphabetic", "DOE^JOHN"}}})},
        {"00100020", attribute({" P-1 "})},    {"00080050", attribute({"A", "B"})},
        {"00080020", attribute({"20240131"})}, {"00080061", attribute({"MR", "SR"})},
        {"00081030", attribute({"Поясница"})}, {"00201208", attribute({12})},
    };
    EXPECT_EQ(QIDORow::fromRecord(study, std::nullopt),
              (QIDORow{"1.2.3", "DOE JOHN", "P-1", "A + B", "31.01.2024", "MR + SR", "", "Поясница", "12"}));

    const nlohmann::json series = {
        {"0020000e", attribute({"1.2.3.4"})},  // lower-case keys are found as well
        {"00080060", attribute({"MR"})},
        {"00200011", attribute({3})},
        {"0008103E", attribute({"T2 SAG"})},
        {"00201209", attribute({26})},
        {"00100010", attribute({{{"Ideographic", "山田"}, {"Phonetic", "やまだ"}}})},
        {"00080020", attribute({"2024"})},
    };
    EXPECT_EQ(QIDORow::fromRecord(series, "1.2.3"),
              (QIDORow{"1.2.3.4", "山田", "", "", "2024", "MR", "3", "T2 SAG", "26"}));
}

TEST(QIDORow, RefusesBadIdentifiersAndSeriesOfAnotherStudy) {
    const nlohmann::json noStudy = {{"00100010", attribute({"X"})}};
    EXPECT_EQ(failure([&] { QIDORow::fromRecord(noStudy, std::nullopt); }), qido_message::kUID);
    const nlohmann::json foreign = {{"0020000D", attribute({"9.9"})}, {"0020000E", attribute({"1.2.3.4"})}};
    EXPECT_EQ(failure([&] { QIDORow::fromRecord(foreign, "1.2.3"); }), qido_message::kForeignSeries);
    const nlohmann::json withoutStudy = {{"0020000E", attribute({"1.2.3.4"})}};
    EXPECT_EQ(QIDORow::fromRecord(withoutStudy, "1.2.3").id, "1.2.3.4");
}

}  // namespace

}  // namespace varnholt
