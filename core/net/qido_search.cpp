// The wire side of a PACS search: one GET with its own transfer, the answer checked
// head first, the body capped, the DICOM JSON turned into one page of rows.
#include <curl/curl.h>

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "dicom/dicom_error.h"
#include "net/curl_transfer.h"
#include "net/qido_messages.h"
#include "net/qido_query.h"
#include "net/url_policy.h"
#include "support/cancelled.h"
#include "support/header_text.h"
#include "support/json_nesting.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

constexpr TransferProfile kSearchProfile{"Accept: application/dicom+json", false, std::chrono::seconds(30)};
constexpr auto kSearchTimeLimit = std::chrono::seconds(60);
// Deeper than any DICOM JSON answer a search can carry: arrays and objects open at once;
// deeper text is not parsed.
constexpr int kMaximumJSONDepth = 64;

/// Each name and value percent-encoded for a URL query; "+" therefore travels as "%2B".
/// The characters a query may carry as they are and that mean nothing in one ("*", ",",
/// ":" …) are not encoded: some DICOMweb servers (Orthanc among them) match a value
/// without decoding it, so the wildcard "*" and the list separator "," must arrive as such.
std::string encodedQuery(const std::vector<std::pair<std::string, std::string>>& items) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    static constexpr std::string_view kPlainMarks = "-._~*,:@!$'()/?";
    const auto encode = [](std::string& out, const std::string& text) {
        for (unsigned char c : text) {
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                               kPlainMarks.find(static_cast<char>(c)) != std::string_view::npos;
            if (plain) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(kDigits[c >> 4]);
                out.push_back(kDigits[c & 15]);
            }
        }
    };
    std::string query;
    for (const auto& [name, value] : items) {
        if (!query.empty()) query.push_back('&');
        encode(query, name);
        query.push_back('=');
        encode(query, value);
    }
    return query;
}

std::string mimeType(const std::string& contentType) {
    return asciiLowercase(trimmedHeaderText(std::string_view(contentType).substr(0, contentType.find(';'))));
}

/// The head decides: go on reading (nothing), an empty page, or a failure sentence.
struct HeadDecision {
    bool emptyPage = false;
    const char* failure = nullptr;
};

HeadDecision decide(const ResponseHead& head) {
    if (head.status == 204) return {true, nullptr};
    if (head.status >= 300 && head.status <= 399) return {false, qido_message::kRedirect};
    if (head.status == 401 || head.status == 403) return {false, qido_message::kAuthorization};
    if (head.status != 200) return {};  // the status sentence is made by the caller
    const std::string type = mimeType(head.contentType);
    if (type != "application/dicom+json" && type != "application/json") return {false, qido_message::kOtherFormat};
    if (head.contentLength > static_cast<int64_t>(QIDOQuery::kMaximumBody)) return {false, qido_message::kTooLarge};
    return {};
}

/// The answer as JSON: its nesting checked in one pass first, then parsed in one more
/// (a parser callback would make nlohmann-json look over the enclosing array again after
/// every record closes, which costs minutes for a few megabytes of small records).
Json parseAnswer(const std::string& body, const std::stop_token& stop) {
    throwIfStopped(stop);
    if (jsonNestingDepth(body) > kMaximumJSONDepth) throw DICOMError(qido_message::kTransport);
    Json answer;
    try {
        answer = Json::parse(body);
    } catch (const Json::exception&) {
        throw DICOMError(qido_message::kTransport);
    }
    throwIfStopped(stop);
    return answer;
}

bool isDICOMJSON(const Json& answer) {
    if (!answer.is_array()) return false;
    for (const Json& record : answer) {
        if (!record.is_object()) return false;
        for (const auto& attribute : record) {
            if (!attribute.is_object()) return false;
        }
    }
    return true;
}

QIDOPage pageOf(const Json& answer, const std::optional<std::string>& study, const ResponseHead& head) {
    const std::size_t taken = std::min<std::size_t>(answer.size(), QIDOQuery::kPageSize);
    QIDOPage page;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < taken; ++i) {
        QIDORow row = QIDORow::fromRecord(answer[i], study);
        if (seen.insert(row.id).second) page.rows.push_back(std::move(row));
    }
    const bool warned = head.warning && head.warning->find("299") != std::string::npos;
    page.hasMore = !page.rows.empty() && (warned || answer.size() > QIDOQuery::kPageSize - 1);
    return page;
}

}  // namespace

QIDOPage QIDOQuery::search(const std::optional<std::string>& study, int offset, std::stop_token stop) const {
    if (study) validateUID(*study);
    const std::optional<ParsedURL> base = parseURL(endpoint());
    if (!base) throw DICOMError(qido_message::kUnreadableAddress);
    std::string path = urlPath(*base);
    while (!path.empty() && path.back() == '/') path.pop_back();
    path += study ? "/studies/" + *study + "/series" : "/studies";
    std::vector<std::pair<std::string, std::string>> items;
    if (!study) items = filters();
    items.emplace_back("limit", std::to_string(kPageSize));
    items.emplace_back("offset", std::to_string(offset));
    // The query joins the text, not libcurl's query part, which would write "%2b" for "%2B".
    const std::optional<std::string> address = urlTextWithPath(*base, path);
    const std::optional<ParsedURL> request = address ? parseURL(*address + "?" + encodedQuery(items)) : std::nullopt;
    if (!request) throw DICOMError(qido_message::kUnbuildableRequest);

    throwIfStopped(stop);
    CurlTransfer transfer(kSearchProfile);
    const std::stop_callback wake(stop, [&transfer] { transfer.wake(); });
    std::optional<ResponseHead> head;
    HeadDecision decision;
    std::string body;
    bool overflow = false;
    const TransferHooks hooks{
        .mayConnect = [](std::string_view) { return true; },
        .head =
            [&](const ResponseHead& received) {
                head = received;
                decision = decide(received);
                return received.status == 200 && decision.failure == nullptr;
            },
        .body =
            [&](std::span<const uint8_t> chunk) {
                if (body.size() + chunk.size() > kMaximumBody) {
                    overflow = true;
                    return false;
                }
                body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                return !stop.stop_requested();
            },
        .stopped = [&] { return stop.stop_requested(); },
    };
    const CURLcode result = transfer.get(request->url.get(), hooks, kSearchTimeLimit);

    if (head && decision.emptyPage) return {};
    if (head && decision.failure) throw DICOMError(decision.failure);
    if (head && head->status != 200)
        throw DICOMError("Ошибка QIDO-RS (HTTP " + std::to_string(head->status) +
                         "). Проверьте адрес сервера и фильтры.");
    if (overflow) throw DICOMError(qido_message::kTooLarge);
    if (stop.stop_requested()) throw Cancelled{};
    if (result != CURLE_OK) throw DICOMError(qido_message::kTransport);
    if (!head) throw DICOMError(qido_message::kNoResponse);

    const Json answer = parseAnswer(body, stop);
    if (!isDICOMJSON(answer)) throw DICOMError(qido_message::kNotDICOMJSON);
    return pageOf(answer, study, *head);
}

}  // namespace varnholt
