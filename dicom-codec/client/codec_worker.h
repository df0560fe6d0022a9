#pragma once
// The one varnholt-dicom-worker process of this program: started on first use,
// reaped and restarted after it dies. Not thread-safe: callers hold codec_mutex.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <thread>

#include "protocol/messages.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::client {

/// How long the worker may take over one file before it is killed and the file counts
/// as unreadable. Generous: a healthy worker reads a header in milliseconds and decodes
/// the largest image in seconds.
struct ReplyDeadlines {
    std::chrono::milliseconds metadata;
    std::chrono::milliseconds decode;
};
inline constexpr ReplyDeadlines kReplyDeadlines{std::chrono::seconds(30), std::chrono::seconds(120)};

class CodecWorker {
public:
    CodecWorker(std::string executable, ReplyDeadlines deadlines);
    CodecWorker(const CodecWorker&) = delete;
    CodecWorker& operator=(const CodecWorker&) = delete;
    ~CodecWorker();

    /// Sends one request and waits for its reply. A worker that was already running
    /// and turns out dead (it may have been killed between calls) is replaced and the
    /// request tried once more; a worker started for this request that dies on it
    /// means the file killed it. A worker that has not answered by the deadline is
    /// killed. False when no worker could be started, or the worker died or was killed
    /// on the request; the dead worker is reaped.
    bool exchange(const protocol::Request& request, protocol::Reply& reply);

private:
    bool start();
    void stop();

    std::string executable_;
    ReplyDeadlines deadlines_;
    pid_t pid_ = -1;
    protocol::UniqueFd socket_;
    // The thread that started the worker; it lives until the worker has exited, because
    // the worker dies with the thread that started it.
    std::thread starter_;
};

/// The program's worker (a static object).
CodecWorker& codecWorker();

}  // namespace dicom_codec::client
