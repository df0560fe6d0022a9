// Downloads from a scripted HTTP server on the loopback interface: what arrives on
// disk, which requests are sent, every refusal, progress and cancellation. Nothing
// is left behind by a failed or cancelled download.
#include "dicom/dicom_error.h"
#include "net/dicom_url_download.h"
#include "support/cancelled.h"
#include "support/deflate.h"
#include "support/dicom_writer.h"
#include "loopback_http_server.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace varnholt {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kRedirectRefused = "Сервер вернул недопустимое перенаправление. Проверьте прямую ссылку.";
const std::string kIncomplete = "Сервер вернул пустое или неполное исследование.";
const std::string kNotAStudy =
    "Вместо исследования получены другие данные. Проверьте прямую ссылку на DICOM, ZIP или WADO-RS.";
const std::string kBrokenMultipart =
    "Неполный или некорректный ответ DICOMweb. Нужна выдача WADO-RS с DICOM-объектами.";
const std::string kCancelled = "<cancelled>";
const std::string kAccept =
    "multipart/related; type=\"application/dicom\", application/dicom, application/zip, application/octet-stream";

std::string imageBytes(int number) {
    return dicomFileBytes(greyImage16(2, 2, {1, 2, 3, static_cast<uint16_t>(number)}), kExplicitLittle,
                          "1.2.840.10008.5.1.4.1.1.7", "1.2.826.0.1.3680043.10.77." + std::to_string(number));
}

const std::string kBoundary = "b0und-4ry";

std::string multipartBody(const std::vector<std::string>& parts) {
    std::string body;
    for (const auto& part : parts) {
        body += "--" + kBoundary + "\r\nContent-Type: application/dicom\r\n\r\n" + part + "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}

std::string multipartType() {
    return "Content-Type: multipart/related; type=\"application/dicom\"; boundary=" + kBoundary;
}

ScriptedReply dicomReply(const std::string& body, bool declareLength = true) {
    std::vector<std::string> lines{"Content-Type: application/dicom"};
    if (declareLength) lines.push_back("Content-Length: " + std::to_string(body.size()));
    return {replyHead(200, lines), body};
}

ScriptedReply redirectReply(int status, const std::string& location) {
    return {replyHead(status, {"Location: " + location, "Content-Length: 0"}), ""};
}

struct Report {
    std::chrono::steady_clock::time_point at;
    int64_t received;
    int64_t expected;
};

class URLDownload : public testing::Test {
protected:
    TestFolder folder_{"url-download"};

    fs::path destination() const { return folder_ / "study"; }

    /// The message of the failure of fetch, kCancelled, or "" on success.
    std::string fetch(DICOMURLDownload& download, const std::string& url, std::stop_token stop = {},
                      const std::function<void()>& onProgress = {}) {
        try {
            download.fetch(
                url, destination(),
                [&](int64_t received, int64_t expected) {
                    reports_.push_back({std::chrono::steady_clock::now(), received, expected});
                    if (onProgress) onProgress();
                },
                stop);
        } catch (const DICOMError& error) {
            return error.what();
        } catch (const Cancelled&) {
            return kCancelled;
        }
        return "";
    }
    std::string fetch(const std::string& url) {
        DICOMURLDownload download;
        return fetch(download, url);
    }

    /// Names in the test folder: after a failure there must be none (no staging
    /// folder, no destination); after a success only the destination.
    std::set<std::string> leftovers() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename());
        return names;
    }

    LoopbackHTTPServer server_;
    std::vector<Report> reports_;
};

void expectOnlyOurHeaders(const RecordedRequest& request, const std::string& host) {
    std::vector<std::pair<std::string, std::string>> expected{
        {"Host", host}, {"Accept", kAccept}, {"Accept-Encoding", "identity"}};
    auto sent = request.headers;
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected) << request.target;
    EXPECT_EQ(request.method, "GET");
}

TEST_F(URLDownload, SingleFileArrivesWithExactlyTheTwoHeaders) {
    const std::string body = imageBytes(1);
    server_.on("/wado?study=1", dicomReply(body));
    ASSERT_EQ(fetch(server_.url("/wado?study=1")), "");

    EXPECT_TRUE(fs::is_regular_file(destination()));
    EXPECT_EQ(readBytes(destination()), body);
    EXPECT_EQ(leftovers(), std::set<std::string>{"study"});
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/wado?study=1");
    expectOnlyOurHeaders(requests[0], "127.0.0.1:" + std::to_string(server_.port()));
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.back().received, static_cast<int64_t>(body.size()));
    EXPECT_EQ(reports_.back().expected, static_cast<int64_t>(body.size()));
}

TEST_F(URLDownload, MultipartBodyBecomesNumberedPartFiles) {
    const std::string one = imageBytes(1), two = imageBytes(2);
    server_.on("/studies/1", {replyHead(200, {multipartType()}), multipartBody({one, two}), 100, 1ms});
    ASSERT_EQ(fetch(server_.url("/studies/1")), "");

    EXPECT_TRUE(fs::is_directory(destination()));
    EXPECT_EQ(readBytes(destination() / "00000001.dcm"), one);
    EXPECT_EQ(readBytes(destination() / "00000002.dcm"), two);
    EXPECT_EQ(std::distance(fs::directory_iterator(destination()), fs::directory_iterator()), 2);
    EXPECT_EQ(leftovers(), std::set<std::string>{"study"});
}

TEST_F(URLDownload, WorksOverIPv6Loopback) {
    std::unique_ptr<LoopbackHTTPServer> server;
    try {
        server = std::make_unique<LoopbackHTTPServer>(true);
    } catch (const std::exception&) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    server->on("/x", dicomReply(imageBytes(3)));
    EXPECT_EQ(fetch(server->url("/x")), "");
}

struct ResponseCase {
    const char* name;
    ScriptedReply reply;
    std::string result;  // "" for success
};

TEST_F(URLDownload, ResponsesAreAcceptedOrRefusedWithTheirMessage) {
    const std::string body = imageBytes(4);
    const std::string zipped = gzipped(body);
    const std::vector<ResponseCase> cases{
        {"partial content",
         {replyHead(206, {"Content-Length: 4"}), "abcd"},
         "Сервер вернул часть исследования (HTTP 206). Нужна полная выдача."},
        {"unauthorised",
         {replyHead(401, {"Content-Length: 0"}), ""},
         "Нет доступа к исследованию (HTTP 401). Проверьте срок действия ссылки или откройте файл локально."},
        {"forbidden",
         {replyHead(403, {"Content-Length: 0"}), ""},
         "Нет доступа к исследованию (HTTP 403). Проверьте срок действия ссылки или откройте файл локально."},
        {"server error",
         {replyHead(500, {"Content-Length: 2"}), "no"},
         "Сервер не вернул исследование целиком (HTTP 500)."},
        {"not found", {replyHead(404, {}), ""}, "Сервер не вернул исследование целиком (HTTP 404)."},
        {"redirect without location",
         {replyHead(302, {"Content-Length: 0"}), ""},
         "Сервер не вернул исследование целиком (HTTP 302)."},
        {"multiple choices",
         {replyHead(300, {"Location: /elsewhere", "Content-Length: 0"}), ""},
         "Сервер не вернул исследование целиком (HTTP 300)."},
        {"declared empty", {replyHead(200, {"Content-Type: application/dicom", "Content-Length: 0"}), ""}, kIncomplete},
        {"empty until close", {replyHead(200, {"Content-Type: application/dicom"}), ""}, kIncomplete},
        {"cut before the declared length",
         {replyHead(200, {"Content-Length: " + std::to_string(body.size() + 10)}), body},
         kIncomplete},
        {"declared length shorter than the file", {replyHead(200, {"Content-Length: 40"}), body}, kNotAStudy},
        {"declared length over 20 GB",
         {replyHead(200, {"Content-Type: application/dicom", "Content-Length: 20000000001"}), body},
         "Загрузка превышает 20 ГБ. Выберите отдельную серию."},
        {"web page", {replyHead(200, {"Content-Type: text/html; charset=utf-8"}), "<html></html>"}, kNotAStudy},
        {"DICOM JSON", {replyHead(200, {"Content-Type: application/dicom+json"}), "[]"}, kNotAStudy},
        {"no length, ends at close", {replyHead(200, {"Content-Type: application/dicom"}), body}, ""},
        {"20 GB exactly declared is not over the limit",
         {replyHead(200, {"Content-Length: 20000000000"}), body},
         kIncomplete},
        {"interim response first",
         {"HTTP/1.1 100 Continue\r\n\r\n" + replyHead(200, {"Content-Length: " + std::to_string(body.size())}), body},
         ""},
        {"gzip without length",
         {replyHead(200, {"Content-Type: application/dicom", "Content-Encoding: gzip"}), zipped},
         ""},
        {"gzip with its compressed length",
         {replyHead(200, {"Content-Encoding: GZIP", "Content-Length: " + std::to_string(zipped.size())}), zipped},
         ""},
        {"unknown encoding",
         {replyHead(200, {"Content-Encoding: x-unknown"}), body},
         "Не удалось получить исследование. Проверьте сеть и срок действия ссылки (код 61)."},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string target = "/case/" + std::to_string(i);
        server_.on(target, cases[i].reply);
        EXPECT_EQ(fetch(server_.url(target)), cases[i].result);
        if (cases[i].result.empty()) {
            EXPECT_EQ(readBytes(destination()), body);
            EXPECT_EQ(leftovers(), std::set<std::string>{"study"});
            fs::remove(destination());
        } else {
            EXPECT_EQ(leftovers(), std::set<std::string>{});
        }
    }
}

TEST_F(URLDownload, ContentEncodedBodyReportsNoExpectedLength) {
    const std::string body = imageBytes(5);
    server_.on("/gz", {replyHead(200, {"Content-Encoding: gzip"}), gzipped(body)});
    ASSERT_EQ(fetch(server_.url("/gz")), "");
    ASSERT_GE(reports_.size(), 2u);
    for (size_t i = 0; i + 1 < reports_.size(); ++i) EXPECT_EQ(reports_[i].expected, -1);
    EXPECT_EQ(reports_.back().received, static_cast<int64_t>(body.size()));
    EXPECT_EQ(reports_.back().expected, static_cast<int64_t>(body.size()));
}

TEST_F(URLDownload, ProgressComesAtMostEveryTenthOfASecondAndEndsWithTheTotal) {
    const std::string body = imageBytes(6);
    for (bool declared : {true, false}) {
        SCOPED_TRACE(declared ? "declared length" : "no length");
        reports_.clear();
        const std::string target = declared ? "/slow/declared" : "/slow/open";
        ScriptedReply reply = dicomReply(body, declared);
        reply.chunkSize = 16;
        reply.chunkDelay = 15ms;
        server_.on(target, reply);
        ASSERT_EQ(fetch(server_.url(target)), "");
        fs::remove(destination());

        const int64_t size = static_cast<int64_t>(body.size());
        ASSERT_GE(reports_.size(), 2u);
        EXPECT_LT(reports_.size(), body.size() / 16);  // throttled, not one per chunk
        for (size_t i = 0; i + 1 < reports_.size(); ++i) {
            EXPECT_EQ(reports_[i].expected, declared ? size : -1);
            // A throttled report may already hold the whole body when the last chunks
            // arrive together; the closing report comes after it all the same.
            EXPECT_LE(reports_[i].received, size);
            if (i > 0) {
                // Stamped inside the callback, a little after the download's own clock.
                EXPECT_GE(reports_[i].at - reports_[i - 1].at, 95ms);
                EXPECT_GT(reports_[i].received, reports_[i - 1].received);
            }
        }
        EXPECT_EQ(reports_.back().received, size);
        EXPECT_EQ(reports_.back().expected, size);
    }
}

TEST_F(URLDownload, RedirectsAreFollowedWithFreshRequestsUpToEight) {
    const std::string body = imageBytes(7);
    const std::string hostPort = "127.0.0.1:" + std::to_string(server_.port());
    const int statuses[] = {301, 302, 303, 307, 308};
    // Eight hops, absolute and relative, then the file.
    for (int hop = 1; hop <= 8; ++hop) {
        const std::string next = hop == 8 ? "/file" : "/hop" + std::to_string(hop + 1);
        server_.on("/hop" + std::to_string(hop),
                   redirectReply(statuses[hop % 5], hop % 2 == 0 ? next : server_.url(next)));
    }
    server_.on("/file", dicomReply(body));
    ASSERT_EQ(fetch(server_.url("/hop1")), "");
    EXPECT_EQ(readBytes(destination()), body);
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests.back().target, "/file");
    for (const auto& request : requests) expectOnlyOurHeaders(request, hostPort);
}

TEST_F(URLDownload, TheNinthRedirectIsRefused) {
    for (int hop = 1; hop <= 9; ++hop) {
        const std::string next = hop == 9 ? "/file" : "/hop" + std::to_string(hop + 1);
        server_.on("/hop" + std::to_string(hop), redirectReply(302, next));
    }
    server_.on("/file", dicomReply(imageBytes(8)));
    EXPECT_EQ(fetch(server_.url("/hop1")), kRedirectRefused);
    EXPECT_EQ(server_.requests().size(), 9u);  // the file itself is never asked for
    EXPECT_EQ(leftovers(), std::set<std::string>{});
}

TEST_F(URLDownload, RedirectsLeavingTheServerAreRefused) {
    LoopbackHTTPServer other;
    other.on("/file", dicomReply(imageBytes(9)));
    const std::string port = std::to_string(server_.port());
    const std::vector<std::pair<std::string, std::string>> cases{
        {"another port", other.url("/file")},
        {"port 80 by default", "http://127.0.0.1/file"},
        {"another name for the host", "http://localhost:" + port + "/file"},
        {"login", "http://user@127.0.0.1:" + port + "/file"},
        {"numeric host form", "http://127.1:" + port + "/file"},
        {"another scheme", "ftp://127.0.0.1:" + port + "/file"},
        {"unparsable", "http://[::1"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        const std::string target = "/away/" + std::to_string(i);
        server_.on(target, redirectReply(302, cases[i].second));
        EXPECT_EQ(fetch(server_.url(target)), kRedirectRefused);
        EXPECT_EQ(leftovers(), std::set<std::string>{});
    }
    EXPECT_TRUE(other.requests().empty());
}

TEST_F(URLDownload, RedirectUpToHTTPSOnTheSameHostIsFollowed) {
    // Followed: the plain server then fails the TLS handshake (libcurl code 35).
    server_.on("/up", redirectReply(301, "https://127.0.0.1:" + std::to_string(server_.port()) + "/file"));
    EXPECT_EQ(fetch(server_.url("/up")),
              "Не удалось получить исследование. Проверьте сеть и срок действия ссылки (код 35).");
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(leftovers(), std::set<std::string>{});
}

TEST_F(URLDownload, NamesThatLandOnThisMachineGoByTheHostAsWritten) {
    // libcurl resolves every "*.localhost" name to the loopback address itself; such a
    // name is not a local host by the URL rule, so only HTTPS may reach it. The plain
    // server then fails the TLS handshake (libcurl code 35): the connection was made.
    const std::string port = std::to_string(server_.port());
    const std::string handshakeFailed =
        "Не удалось получить исследование. Проверьте сеть и срок действия ссылки (код 35).";
    server_.on("/file", dicomReply(imageBytes(10)));
    server_.on("/away", redirectReply(302, "https://study.localhost:" + port + "/file"));
    const struct {
        const char* description;
        std::string url;
        std::string message;
    } cases[] = {
        {"direct HTTPS link to a name landing here", "https://study.localhost:" + port + "/file", handshakeFailed},
        {"direct HTTPS link to localhost", "https://localhost:" + port + "/file", handshakeFailed},
        {"direct plain link to localhost", "http://localhost:" + port + "/file", ""},
        {"redirect from this machine to a name landing here", server_.url("/away"), handshakeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_TRUE(DICOMURLDownload::allowed(c.url));
        EXPECT_EQ(fetch(c.url), c.message);
        fs::remove_all(destination());
        EXPECT_EQ(leftovers(), std::set<std::string>{});
    }
}

TEST_F(URLDownload, RefusesBadLinksAndOccupiedDestinationsBeforeAnyTraffic) {
    EXPECT_EQ(fetch("http://example.org/study.dcm"),
              "Нужна HTTPS-ссылка без логина и пароля. HTTP доступен только для локального сервера.");
    EXPECT_EQ(fetch("http://127.1:" + std::to_string(server_.port()) + "/x"),
              "Нужна HTTPS-ссылка без логина и пароля. HTTP доступен только для локального сервера.");
    fs::create_directory(destination());
    EXPECT_EQ(fetch(server_.url("/x")), "Выберите свободный путь для загрузки исследования.");
    fs::remove(destination());
    fs::create_symlink(folder_ / "nowhere", destination());
    EXPECT_EQ(fetch(server_.url("/x")), "Выберите свободный путь для загрузки исследования.");
    fs::remove(destination());
    EXPECT_TRUE(server_.requests().empty());

    DICOMURLDownload download;
    EXPECT_THROW(download.fetch(server_.url("/x"), folder_ / "missing" / "study", {}), fs::filesystem_error);
    EXPECT_EQ(leftovers(), std::set<std::string>{});
}

TEST_F(URLDownload, AnObjectDownloadsOnlyOnce) {
    server_.on("/x", dicomReply(imageBytes(10)));
    server_.on("/gone", {replyHead(500, {}), ""});
    const std::string again = "Эта загрузка уже запускалась.";
    {
        DICOMURLDownload download;
        ASSERT_EQ(fetch(download, server_.url("/x")), "");
        fs::remove(destination());
        EXPECT_EQ(fetch(download, server_.url("/x")), again);
        download.cancel();  // after the end: no effect
        EXPECT_EQ(fetch(download, server_.url("/x")), again);
    }
    {
        DICOMURLDownload download;
        EXPECT_NE(fetch(download, server_.url("/gone")), "");
        EXPECT_EQ(fetch(download, server_.url("/x")), again);
    }
    EXPECT_EQ(leftovers(), std::set<std::string>{});
}

TEST_F(URLDownload, CancelBeforeFetchCreatesNothing) {
    server_.on("/x", dicomReply(imageBytes(11)));
    DICOMURLDownload download;
    download.cancel();
    download.cancel();
    EXPECT_EQ(fetch(download, server_.url("/x")), kCancelled);
    EXPECT_EQ(fetch(download, server_.url("/x")), kCancelled);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(leftovers(), std::set<std::string>{});

    std::stop_source stopped;
    stopped.request_stop();
    DICOMURLDownload other;
    EXPECT_EQ(fetch(other, server_.url("/x"), stopped.get_token()), kCancelled);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(leftovers(), std::set<std::string>{});
}

// A body that trickles in and then stalls with half of it missing.
ScriptedReply stallingReply() {
    const std::string body(4096, 'x');
    ScriptedReply reply{replyHead(200, {"Content-Type: application/zip", "Content-Length: 8192"}), "PK\3\4" + body};
    reply.chunkSize = 512;
    reply.chunkDelay = 20ms;
    reply.holdOpen = true;
    return reply;
}

TEST_F(URLDownload, CancelDuringTheTransferLeavesNothing) {
    server_.on("/slow", stallingReply());
    // From another thread, twice, while the body stalls.
    {
        DICOMURLDownload download;
        std::thread canceller([&] {
            std::this_thread::sleep_for(300ms);
            download.cancel();
            download.cancel();
        });
        EXPECT_EQ(fetch(download, server_.url("/slow")), kCancelled);
        canceller.join();
        EXPECT_FALSE(reports_.empty());
        EXPECT_EQ(leftovers(), std::set<std::string>{});
    }
    // From the progress callback itself.
    {
        DICOMURLDownload download;
        EXPECT_EQ(fetch(download, server_.url("/slow"), {}, [&] { download.cancel(); }), kCancelled);
        EXPECT_EQ(leftovers(), std::set<std::string>{});
    }
    // By the caller's stop token.
    {
        DICOMURLDownload download;
        std::stop_source stop;
        std::thread stopper([&] {
            std::this_thread::sleep_for(300ms);
            stop.request_stop();
        });
        EXPECT_EQ(fetch(download, server_.url("/slow"), stop.get_token()), kCancelled);
        stopper.join();
        EXPECT_EQ(leftovers(), std::set<std::string>{});
    }
    EXPECT_EQ(server_.requests().size(), 3u);
}

TEST_F(URLDownload, MultipartCutAtEveryOffsetFailsUnlessItEndsAfterTheClosingBoundary) {
    const std::string body = multipartBody({imageBytes(12), imageBytes(13)});
    // Complete with the closing "--boundary--", with or without its line end; a
    // lone CR after it is not padding.
    const size_t closed = body.size() - 2;
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        server_.on("/cut/" + std::to_string(cut), {replyHead(200, {multipartType()}), body.substr(0, cut)});
    }
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::string result = fetch(server_.url("/cut/" + std::to_string(cut)));
        if (cut == closed || cut == body.size()) {
            EXPECT_EQ(result, "");
            EXPECT_EQ(std::distance(fs::directory_iterator(destination()), fs::directory_iterator()), 2);
            fs::remove_all(destination());
        } else {
            EXPECT_EQ(result, cut == 0 ? kIncomplete : kBrokenMultipart);
            ASSERT_EQ(leftovers(), std::set<std::string>{});
        }
    }
}

}  // namespace

}  // namespace varnholt
