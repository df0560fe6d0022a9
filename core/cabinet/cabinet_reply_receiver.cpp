/*
 * Collects one reply as the transport delivers it, either in memory or in a private file. The
 * calls must come in order: head opens the way for data, and finish closes the file and gives the
 * verdict. They share failure_, which once set makes every further event return false, and count_,
 * which is checked while the body grows and again at the end.
 */
#include "cabinet/cabinet_reply_receiver.h"

#include <unistd.h>

#include <cerrno>
#include <exception>

#include "support/private_files.h"
#include "support/sha256_digest.h"

namespace varnholt {

CabinetReplyReceiver::CabinetReplyReceiver(CabinetAccept accept, std::string encodedPath,
                                           std::optional<CabinetOutput> output)
    : accept_(accept), encodedPath_(std::move(encodedPath)), output_(std::move(output)), limit_(cabinetBodyLimit(accept)) {}

CabinetReplyReceiver::~CabinetReplyReceiver() {
    if (file_ >= 0) ::close(file_);
}

bool CabinetReplyReceiver::fail(SessionFailure failure) {
    // A later failure never replaces the earlier one, so finish reports the cause and not its
    // consequences.
    if (!failure_) failure_ = failure;
    return false;
}

bool CabinetReplyReceiver::head(const CabinetReplyHead& head) {
    if (failure_) return false;
    try {
        length_ = checkCabinetReplyHead(head, encodedPath_, accept_, output_ ? output_->length : std::nullopt).length;
    } catch (const SessionError& error) {
        return fail(error.failure());
    }
    validated_ = true;
    if (!output_) return true;
    // A download with no declared length, expected length or digest could not be told from a
    // truncated one, so it is refused before a file exists.
    if (!length_ && !output_->length && !output_->digest) return fail(SessionFailure::integrity);
    try {
        // The hasher is made first, so a failure here leaves no file behind.
        if (output_->digest) hasher_ = std::make_unique<SHA256Digest>();
        file_ = openPrivateFile(output_->file, "the downloaded file");
    } catch (const std::exception&) {
        return fail(SessionFailure::localStorage);
    }
    return true;
}

bool CabinetReplyReceiver::data(std::span<const uint8_t> chunk) {
    if (failure_ || !validated_) return false;
    // The chunk is counted before it is stored, so bytes beyond a bound never reach memory or
    // disk. With 10 bytes expected and 8 received, a chunk of 3 makes 11 and fails with integrity.
    count_ += static_cast<int64_t>(chunk.size());
    if (count_ > limit_) return fail(SessionFailure::tooLarge);
    if (count_ > (output_ && output_->length ? *output_->length : limit_)) return fail(SessionFailure::integrity);
    if (count_ > length_.value_or(limit_)) return fail(SessionFailure::integrity);
    if (!output_) {
        data_.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
    }
    for (size_t written = 0; written < chunk.size();) {
        // write may take only part of the chunk, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t step = ::write(file_, chunk.data() + written, chunk.size() - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) return fail(SessionFailure::localStorage);
        written += static_cast<size_t>(step);
    }
    if (hasher_) {
        try {
            hasher_->update(chunk.data(), chunk.size());
        } catch (const std::exception&) {
            return fail(SessionFailure::localStorage);
        }
    }
    return true;
}

bool CabinetReplyReceiver::closeFile() {
    const int file = file_;
    // Cleared before closing so that the destructor cannot close the same descriptor number a
    // second time.
    file_ = -1;
    return ::close(file) == 0 || errno == EINTR;
}

std::string CabinetReplyReceiver::finish(bool transportFailed) {
    // The file is closed before anything is thrown. A close error is recorded only if no failure
    // came earlier.
    if (file_ >= 0 && !closeFile()) fail(SessionFailure::localStorage);
    if (failure_) throw SessionError(*failure_);
    if (transportFailed || !validated_) throw SessionError(SessionFailure::unavailable);
    // An empty body is refused even when a length of 0 was declared.
    if (count_ < 1 || (length_ && count_ != *length_)) throw SessionError(SessionFailure::integrity);
    if (output_) {
        if (output_->length && count_ != *output_->length) throw SessionError(SessionFailure::integrity);
        if (output_->digest && hasher_->hex() != *output_->digest) throw SessionError(SessionFailure::integrity);
    }
    return std::move(data_);
}

}  // namespace varnholt
