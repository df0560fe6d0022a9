/*
 * Turns the JSON bodies of the pairing routes and the envelopes of reads into plain structs. Each
 * decoder passes a field-by-field reader to one shared helper, which parses the body and
 * translates strict JSON errors into session errors. The decoders judge shape alone; whether a
 * value is acceptable is left to their callers.
 */
#include "cabinet/session_replies.h"

#include "cabinet/session_failure.h"
#include "support/strict_json.h"

namespace varnholt::cabinet_session {

namespace {

template <class Read>
auto decoded(std::string_view body, Read&& read) {
    try {
        return StrictJson::decode(body, read);
    } catch (const StrictJsonError&) {
        // Callers handle a single error type this way; exceptions other than StrictJsonError pass
        // through unchanged.
        throw SessionError(SessionFailure::invalidResponse);
    }
}

std::optional<int64_t> optionalInteger(const StrictJson& object, std::string_view key) {
    const auto value = object.optional(key);
    if (!value) return std::nullopt;
    return value->integer();
}

}  // namespace

AccountReply decodeAccount(std::string_view body) {
    return decoded(body, [](const StrictJson& document) {
        AccountReply reply;
        reply.schema = document["schema"].text();
        reply.authenticated = document["authenticated"].flag();
        reply.csrfToken = document["csrf_token"].text();
        // A single capability that is not a boolean makes the whole account reply undecodable.
        for (const auto& [key, value] : document["capabilities"].members()) reply.capabilities[key] = value.flag();
        return reply;
    });
}

PairReply decodePair(std::string_view body) {
    return decoded(body, [](const StrictJson& document) {
        PairReply reply;
        // The schema is the one required key, because the created, pending, connected and revoked
        // replies share this struct; the pairing code tests the fields each step needs.
        reply.schema = document["schema"].text();
        reply.pairID = document.optionalText("pair_id");
        reply.deviceSecret = document.optionalText("device_secret");
        reply.approvalURL = document.optionalText("approval_url");
        reply.expiresAt = document.optionalText("expires_at");
        reply.state = document.optionalText("state");
        reply.scope = document.optionalText("scope");
        reply.subject = document.optionalText("subject");
        reply.csrfToken = document.optionalText("csrf_token");
        reply.pollAfter = optionalInteger(document, "poll_after");
        return reply;
    });
}

HeaderReply decodeHeader(std::string_view body) {
    return decoded(body, [](const StrictJson& document) {
        // Both are optional here, so get decides which reads must have them.
        return HeaderReply{document.optionalText("schema"), document.optionalText("subject")};
    });
}

}  // namespace varnholt::cabinet_session
