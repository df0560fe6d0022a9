/*
 * Turns a route's reply into the raw head and body that the loopback server writes, with the
 * route's fault mixed in. The body is settled first, the header lines are then derived from it,
 * and only at the end is the body cut or slowed, so a truncated reply still declares its full
 * length. A redirect in the fault replaces the whole reply, cookies included.
 */
#include "standin_reply.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace varnholt::standin {

RouteReply refusal(int status, std::string_view detail) {
    RouteReply reply;
    reply.status = status;
    reply.body = nlohmann::json{{"detail", detail}}.dump();
    return reply;
}

std::string usualCookieAttributes(std::string_view name) {
    return name == "sessionid" ? "Secure; Path=/; HttpOnly; SameSite=Lax" : "Secure; Path=/; SameSite=Lax";
}

namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Pads with spaces (JSON and HTML both allow trailing white space) or cuts to `size`.
void fitBody(std::string& body, int64_t size) { body.resize(static_cast<size_t>(std::max<int64_t>(size, 0)), ' '); }

}  // namespace

ScriptedReply render(RouteReply reply, const StandInFault& fault) {
    if (fault.redirectTo) {
        return ScriptedReply{replyHead(302, {"Location: " + *fault.redirectTo, "Content-Length: 0"}), ""};
    }
    const int status = fault.status.value_or(reply.status);
    std::vector<std::string> lines;

    StandInFile file;
    if (reply.file) {
        file = *reply.file;
        reply.contentType = file.mediaType;
    } else {
        file.bytes = fault.body.value_or(reply.body);
        // Resized before the length is taken, so Content-Length agrees with the padded or cut
        // body; a negative size gives an empty one.
        if (fault.bodySize) fitBody(file.bytes, *fault.bodySize);
    }
    // A truncated or trickled file body is sent from memory.
    if ((fault.truncate || fault.trickle.count() > 0) && !file.bodyFile.empty()) {
        file.bytes = fileBytes(file.bodyFile);
        // With the path cleared, the length below is counted from the bytes in memory.
        file.bodyFile.clear();
    }

    const std::string contentType = fault.contentType.value_or(reply.contentType);
    if (!contentType.empty()) lines.push_back("Content-Type: " + contentType);
    for (const auto& [name, value] : reply.cookies) {
        lines.push_back("Set-Cookie: " + name + "=" + value + "; " +
                        fault.cookieAttributes.value_or(usualCookieAttributes(name)));
    }
    for (const auto& extra : fault.extraSetCookies) lines.push_back("Set-Cookie: " + extra);

    const int64_t length = file.bodyFile.empty() ? static_cast<int64_t>(file.bytes.size())
                                                 : static_cast<int64_t>(std::filesystem::file_size(file.bodyFile));
    // Truncation switches chunked coding off and forces a Content-Length: a body of 10 bytes is
    // announced as 10 and sent as 5.
    const bool chunked = file.chunked && !fault.truncate;
    if (chunked) {
        lines.push_back("Transfer-Encoding: chunked");
    } else if (file.declareLength || fault.truncate) {
        lines.push_back("Content-Length: " + std::to_string(length));
    }

    ScriptedReply scripted;
    scripted.head = replyHead(status, lines);
    scripted.body = std::move(file.bytes);
    scripted.bodyFile = std::move(file.bodyFile);
    scripted.chunkedCoding = chunked;
    if (fault.truncate) scripted.body.resize(scripted.body.size() / 2);
    if (fault.trickle.count() > 0) {
        // One byte per write with the delay in between. The server skips both settings for a body
        // file, hence the loading into memory above.
        scripted.chunkSize = 1;
        scripted.chunkDelay = fault.trickle;
    }
    return scripted;
}

}  // namespace varnholt::standin
