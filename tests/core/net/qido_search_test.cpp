// PACS searches against a scripted loopback server: the request on the wire, every
// kind of answer and its sentence, the body cap, paging and cancellation.
#include <chrono>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dicom/dicom_error.h"
#include "net/qido_messages.h"
#include "net/qido_query.h"
#include "support/cancelled.h"
#include "loopback_http_server.h"

namespace varnholt {

namespace {

using namespace std::chrono_literals;

constexpr const char* kStudies = "/dicom-web/studies?limit=50&offset=0";

std::string records(int count, const std::string& uidPrefix = "1.2.") {
    nlohmann::json answer = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        answer.push_back({{"0020000D", {{"vr", "UI"}, {"Value", {uidPrefix + std::to_string(i + 1)}}}}});
    return answer.dump();
}

ScriptedReply jsonReply(const std::string& body, std::vector<std::string> extraHeaders = {},
                        const std::string& type = "application/dicom+json") {
    extraHeaders.push_back("Content-Type: " + type);
    extraHeaders.push_back("Content-Length: " + std::to_string(body.size()));
    return {replyHead(200, extraHeaders), body};
}

class QIDOSearch : public ::testing::Test {
protected:
    QIDOQuery query() const {
        QIDOQuery form;
        form.server = server_.url("/dicom-web");
        return form;
    }
    std::string failure(const QIDOQuery& form, std::optional<std::string> study = std::nullopt) {
        try {
            form.search(study, 0);
        } catch (const DICOMError& error) {
            return error.what();
        }
        return "no failure";
    }

    LoopbackHTTPServer server_;
};

TEST_F(QIDOSearch, SendsOneGETWithOnlyTheAcceptHeader) {
    // "+" and "^" encoded, the wildcard "*" as it is.
    server_.on("/dicom-web/studies?PatientName=A%2BB%5EC*&ModalitiesInStudy=MR&limit=50&offset=100",
               jsonReply(records(2)));
    QIDOQuery form = query();
    form.server += "/";  // a trailing "/" makes no difference
    form.patientName = "A+B^C*";
    form.modality = "mr";
    QIDOPage page;
    EXPECT_NO_THROW(page = form.search(std::nullopt, 100)) << server_.requests().back().target;
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.rows[0].id, "1.2.1");
    EXPECT_FALSE(page.hasMore);

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[0].headers) {
        names.push_back(name);
        if (name == "Accept") EXPECT_EQ(value, "application/dicom+json");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Host", "Accept"}));
}

TEST_F(QIDOSearch, ListsTheSeriesOfAStudyWithoutTheFilters) {
    nlohmann::json answer = nlohmann::json::array();
    answer.push_back({{"0020000E", {{"vr", "UI"}, {"Value", {"1.2.3.4"}}}}});
    server_.on("/dicom-web/studies/1.2.3/series?limit=50&offset=0", jsonReply(answer.dump()));
    QIDOQuery form = query();
    form.start = "not a date";  // a series search does not read the dates
    const QIDOPage page = form.search("1.2.3", 0);
    ASSERT_EQ(page.rows.size(), 1u);
    EXPECT_EQ(page.rows[0].id, "1.2.3.4");
    EXPECT_EQ(failure(form, "1.2.x"), qido_message::kUID);
}

TEST_F(QIDOSearch, AnswersAreTurnedIntoPagesOrSentences) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* failure;  // null: a page is expected
        size_t rows = 0;
        bool hasMore = false;
    };
    const std::string tooLong(QIDOQuery::kMaximumBody + 1, ' ');
    const Case cases[] = {
        {"204", {replyHead(204), ""}, nullptr},
        {"302",
         {replyHead(302, {"Location: " + server_.url("/elsewhere"), "Content-Length: 0"}), ""},
         qido_message::kRedirect},
        {"401", {replyHead(401, {"Content-Length: 0"}), ""}, qido_message::kAuthorization},
        {"403", {replyHead(403, {"Content-Length: 0"}), ""}, qido_message::kAuthorization},
        {"500",
         {replyHead(500, {"Content-Length: 0"}), ""},
         "Ошибка QIDO-RS (HTTP 500). Проверьте адрес сервера и фильтры."},
        {"json with charset", jsonReply(records(1), {}, "Application/JSON; charset=utf-8"), nullptr, 1},
        {"html", jsonReply(records(1), {}, "text/html"), qido_message::kOtherFormat},
        {"no type", {replyHead(200, {"Content-Length: 2"}), "[]"}, qido_message::kOtherFormat},
        {"declared too long",
         {replyHead(200, {"Content-Type: application/dicom+json", "Content-Length: 8000001"}), ""},
         qido_message::kTooLarge},
        {"undeclared too long",
         {replyHead(200, {"Content-Type: application/dicom+json"}), tooLong},
         qido_message::kTooLarge},
        {"exactly the cap", jsonReply("[]" + std::string(QIDOQuery::kMaximumBody - 2, ' ')), nullptr},
        {"not JSON", jsonReply("[{"), qido_message::kTransport},
        {"object, not array", jsonReply("{}"), qido_message::kNotDICOMJSON},
        {"attribute not an object", jsonReply(R"([{"0020000D": 1}])"), qido_message::kNotDICOMJSON},
        {"too deep", jsonReply(std::string(100, '[') + std::string(100, ']')), qido_message::kTransport},
        {"brackets inside a value are text",
         jsonReply(R"([{"0020000D": {"vr": "UI", "Value": ["1.2.1"]}, "00081030": {"vr": "LO", "Value": ["\")" +
                   std::string(100, '[') + R"("]}}])"),
         nullptr, 1},
        {"empty with warning", jsonReply("[]", {"Warning: 299 pacs \"more\""}), nullptr},
        {"60 records", jsonReply(records(60)), nullptr, 50, true},
        {"49 records", jsonReply(records(49)), nullptr, 49, false},
        {"10 records and a warning", jsonReply(records(10), {"Warning: 299 pacs \"more\""}), nullptr, 10, true},
        {"a duplicate", jsonReply(records(2, "1.2.") + "", {}), nullptr, 2},
        {"a bad identifier", jsonReply(records(2, "1.x")), qido_message::kUID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.on(kStudies, c.reply);
        if (c.failure) {
            EXPECT_EQ(failure(query()), c.failure);
        } else {
            const QIDOPage page = query().search(std::nullopt, 0);
            EXPECT_EQ(page.rows.size(), c.rows);
            EXPECT_EQ(page.hasMore, c.hasMore);
        }
    }
    // No redirect was followed.
    for (const auto& request : server_.requests()) EXPECT_NE(request.target, "/elsewhere");
}

TEST_F(QIDOSearch, TheFirstOfTwoRowsWithOneIdentifierWins) {
    nlohmann::json answer = nlohmann::json::parse(records(2));
    answer[1]["0020000D"]["Value"][0] = "1.2.1";
    answer[1]["00100010"] = {{"vr", "PN"}, {"Value", {{{"Alphabetic", "SECOND"}}}}};
    server_.on(kStudies, jsonReply(answer.dump()));
    const QIDOPage page = query().search(std::nullopt, 0);
    ASSERT_EQ(page.rows.size(), 1u);
    EXPECT_EQ(page.rows[0].name, "");
}

TEST_F(QIDOSearch, FailsWithTheTransportSentenceWhenNobodyAnswers) {
    QIDOQuery form;
    {
        LoopbackHTTPServer gone;
        form.server = gone.url("/dicom-web");
    }
    EXPECT_EQ(failure(form), qido_message::kTransport);
}

TEST_F(QIDOSearch, StopsWhenCancelled) {
    std::stop_source before;
    before.request_stop();
    EXPECT_THROW(query().search(std::nullopt, 0, before.get_token()), Cancelled);
    EXPECT_TRUE(server_.requests().empty());

    // A slow answer, cancelled while its body trickles in.
    server_.on(kStudies, {replyHead(200, {"Content-Type: application/dicom+json"}), std::string(4000, ' '), 10, 50ms});
    std::stop_source during;
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        during.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(query().search(std::nullopt, 0, during.get_token()), Cancelled);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

/// "[{},{},…]": records that name nothing, as many as fit a few megabytes.
std::string emptyRecords(int count) {
    std::string answer = "[";
    for (int i = 0; i < count; ++i) answer += i == 0 ? "{}" : ",{}";
    return answer + "]";
}

// A megabyte of small records is read in one linear pass: the bound is far above what
// that takes even in a sanitized build, and far below the half a minute of a reading that
// goes over the records read so far after each one.
constexpr auto kLinearReadBound = 5s;
constexpr int kManyRecords = 320'000;

TEST_F(QIDOSearch, AnAnswerOfManySmallRecordsIsReadAtOnce) {
    server_.on(kStudies, jsonReply(emptyRecords(kManyRecords)));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failure(query()), qido_message::kUID);  // the first record names no study
    EXPECT_LT(std::chrono::steady_clock::now() - started, kLinearReadBound);
}

TEST_F(QIDOSearch, ASearchCancelledAfterItsAnswerArrivedEnds) {
    server_.on(kStudies, jsonReply(emptyRecords(kManyRecords)));
    std::stop_source stop;
    std::future<void> search = std::async(std::launch::async, [&] {
        try {
            query().search(std::nullopt, 0, stop.get_token());
        } catch (const DICOMError&) {
        } catch (const Cancelled&) {}
    });
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         server_.requests().empty() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(server_.requests().empty());
    std::this_thread::sleep_for(300ms);  // a megabyte over the loopback has long arrived
    stop.request_stop();
    EXPECT_TRUE(search.wait_for(kLinearReadBound) == std::future_status::ready) << "the search went on after the stop";
}

}  // namespace

}  // namespace varnholt
