#pragma once
// What one cabinet transfer receives, fed by the transport one event at a time: the head,
// each chunk of the body, the end. It applies the head's rules, keeps a JSON or HTML body
// within its cap, streams a download into its file with a running SHA-256, and at the end
// checks the counts and the digest. The first failure recorded is the one reported.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "cabinet/cabinet_exchange.h"
#include "cabinet/cabinet_reply_check.h"
#include "cabinet/session_failure.h"

namespace varnholt {

class SHA256Digest;

class CabinetReplyReceiver {
public:
    CabinetReplyReceiver(CabinetAccept accept, std::string encodedPath, std::optional<CabinetOutput> output);
    ~CabinetReplyReceiver();
    CabinetReplyReceiver(const CabinetReplyReceiver&) = delete;
    CabinetReplyReceiver& operator=(const CabinetReplyReceiver&) = delete;

    /// The final head; false stops the transfer. A download's file is created here, once
    /// the head passed and a trusted length, an expected count or a digest is known.
    bool head(const CabinetReplyHead& head);
    /// A chunk of the (decoded) body; false stops the transfer.
    bool data(std::span<const uint8_t> chunk);
    /// After the transfer ended (`transportFailed`: it did not end normally): the body
    /// (empty for a download), or SessionError. A created file stays where it is.
    std::string finish(bool transportFailed);

private:
    bool fail(SessionFailure failure);  // records the first failure; always false
    bool closeFile();

    CabinetAccept accept_;
    std::string encodedPath_;
    std::optional<CabinetOutput> output_;
    int64_t limit_;
    std::optional<SessionFailure> failure_;
    bool validated_ = false;
    std::optional<int64_t> length_;  // the trusted declared length
    int64_t count_ = 0;
    std::string data_;
    int file_ = -1;
    std::unique_ptr<SHA256Digest> hasher_;  // only when a digest is expected
};

}  // namespace varnholt
