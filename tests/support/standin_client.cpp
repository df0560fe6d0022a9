/*
 * Performs one blocking libcurl transfer per call and gathers the reply in a StandInExchange. get
 * and post build their header lists by hand, starting from the held cookies, and go through send,
 * where libcurl feeds the two collectors. Afterwards keepCookies copies the reply's cookies back
 * into the visitor, so that the next request carries them; a direct call to send does neither
 * step. The csrf member is read by post but not filled from replies, so the caller sets it first.
 */
#include "support/standin_client.h"

#include <memory>

#include "support/header_text.h"

namespace varnholt::testing {

namespace {

size_t collectBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // libcurl takes a count other than the one it offered for a write error and ends the transfer.
    return size * count;
}

size_t collectHeader(char* data, size_t size, size_t count, void* target) {
    auto& exchange = *static_cast<StandInExchange*>(target);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A status line opens a new header block, for instance after an interim 1xx reply, so what the
    // earlier block left is dropped.
    if (line.starts_with("HTTP/")) {
        exchange.headerLines.clear();
        exchange.setCookies.clear();
    } else if (!line.empty()) {
        // The view points into libcurl's buffer, which lasts only for this callback, so the line
        // is stored as a copy.
        exchange.headerLines.emplace_back(line);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && sameHeaderText(line.substr(0, colon), "Set-Cookie")) {
            exchange.setCookies.emplace_back(trimmedHeaderText(line.substr(colon + 1)));
        }
    }
    return size * count;
}

}  // namespace

std::string StandInExchange::cookie(std::string_view name) const {
    for (const auto& line : setCookies) {
        const std::string prefix = std::string(name) + "=";
        // For "sessionid=abc; Path=/" the prefix is 10 long and the semicolon at 13, which leaves
        // the 3 characters "abc". Without a semicolon the count becomes huge and substr stops at
        // the end of the line.
        if (line.starts_with(prefix)) return line.substr(prefix.size(), line.find(';') - prefix.size());
    }
    return {};
}

std::string StandInExchange::header(std::string_view name) const {
    for (const auto& line : headerLines) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && sameHeaderText(std::string_view(line).substr(0, colon), name)) {
            return std::string(trimmedHeaderText(std::string_view(line).substr(colon + 1)));
        }
    }
    return {};
}

StandInExchange StandInVisitor::send(std::string_view method, std::string_view target,
                                     const std::vector<std::string>& headers, std::string_view body) {
    StandInExchange exchange;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    const std::string url = origin_ + std::string(target);
    const std::string trust = trustFile_.string();
    const std::string bodyText(body);
    curl_slist* list = nullptr;
    for (const auto& line : headers) list = curl_slist_append(list, line.c_str());
    // A name with nothing after the colon removes the header libcurl would add itself, so a larger
    // POST does not wait for a 100 Continue.
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    // The asterisk matches all hosts, which also overrides proxies set in the environment.
    curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy.get(), CURLOPT_CAINFO, trust.c_str());
    // Clears the CA directory libcurl may have built in, which would otherwise count beside
    // trustFile_.
    curl_easy_setopt(easy.get(), CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &exchange.body);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(easy.get(), CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 30L);
    if (method == "POST") {
        // libcurl keeps this pointer and makes no copy, so bodyText must outlive the transfer. The
        // explicit size lets a body contain null bytes.
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, bodyText.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyText.size()));
    }
    exchange.code = curl_easy_perform(easy.get());
    // The status is 0 when no reply came; code then holds the reason.
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &exchange.status);
    exchange.contentType = exchange.header("Content-Type");
    // The handle refers to the list without owning it, so it is freed only after the transfer.
    curl_slist_free_all(list);
    return exchange;
}

std::vector<std::string> StandInVisitor::cookieHeader() const {
    // With just one of the two held, no Cookie header is sent at all.
    if (!cookies.contains("sessionid") || !cookies.contains("csrftoken")) return {};
    return {"Cookie: sessionid=" + cookies.at("sessionid") + "; csrftoken=" + cookies.at("csrftoken")};
}

void StandInVisitor::keepCookies(const StandInExchange& exchange) {
    for (const char* name : {"sessionid", "csrftoken"}) {
        const std::string value = exchange.cookie(name);
        // An empty value stands for a missing line as well as an emptied cookie; either way the
        // held one stays.
        if (!value.empty()) cookies[name] = value;
    }
}

StandInExchange StandInVisitor::get(std::string_view target, std::string_view accept) {
    std::vector<std::string> headers = cookieHeader();
    headers.push_back("Accept: " + std::string(accept));
    headers.push_back("Accept-Encoding: identity");
    StandInExchange exchange = send("GET", target, headers);
    keepCookies(exchange);
    return exchange;
}

StandInExchange StandInVisitor::post(std::string_view target, std::string_view body) {
    std::vector<std::string> headers = cookieHeader();
    headers.push_back("Accept: application/json");
    headers.push_back("Accept-Encoding: identity");
    headers.push_back("Content-Type: application/json");
    headers.push_back("Origin: " + origin_);
    headers.push_back("X-CSRFToken: " + csrf);
    StandInExchange exchange = send("POST", target, headers, body);
    keepCookies(exchange);
    return exchange;
}

}  // namespace varnholt::testing
