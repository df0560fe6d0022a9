#pragma once
// The one varnholt-dicom-worker process of this program: started on first use,
// reaped and restarted after it dies. Not thread-safe: callers hold codec_mutex.
#include <sys/types.h>

#include "protocol/messages.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::client {

class CodecWorker {
public:
    CodecWorker() = default;
    CodecWorker(const CodecWorker&) = delete;
    CodecWorker& operator=(const CodecWorker&) = delete;
    ~CodecWorker();

    /// Sends one request and waits for its reply. A worker that was already running
    /// and turns out dead (it may have been killed between calls) is replaced and the
    /// request tried once more; a worker started for this request that dies on it
    /// means the file killed it. False when no worker could be started or the worker
    /// died on the request; the dead worker is reaped.
    bool exchange(const protocol::Request& request, protocol::Reply& reply);

private:
    bool start();
    void stop();

    pid_t pid_ = -1;
    protocol::UniqueFd socket_;
};

/// The program's worker (a static object).
CodecWorker& codecWorker();

}  // namespace dicom_codec::client
