#pragma once
// The varnholt-dicom-worker processes of this program: each started on first use,
// reaped and restarted after it dies. A CodecWorker is one process and is not
// thread-safe; the pool hands each worker to one caller at a time.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "client/kept_mappings.h"
#include "client/reply_timing.h"
#include "dicom_codec_headers.h"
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

/// The sample buffers of one worker process that this side has stopped reading, to be
/// listed in its next request, and the mappings of them kept for the handles they go to
/// next. Shared with the handles that read its buffers, which may be closed on any thread
/// and after the worker has gone.
class ReleasedBuffers {
public:
    void add(uint32_t buffer);
    /// Takes at most protocol::kMaximumReleased of them.
    std::vector<uint32_t> take();
    KeptMappings& mappings() { return mappings_; }

private:
    std::mutex mutex_;
    std::vector<uint32_t> buffers_;
    KeptMappings mappings_;
};

class CodecWorker {
public:
    CodecWorker(std::string executable, ReplyDeadlines deadlines);
    CodecWorker(const CodecWorker&) = delete;
    CodecWorker& operator=(const CodecWorker&) = delete;
    ~CodecWorker();

    /// Sends one request and waits for its reply. A worker that was already running
    /// and turns out dead (it may have been killed between calls) is replaced and the
    /// request tried once more; a worker started for this request that dies on it
    /// means the file killed it, as does a worker that dies for want of memory. A worker
    /// that has not answered by the deadline is killed. False when no worker could be
    /// started, or the worker died or was killed on the request; the dead worker is
    /// reaped. The buffers released to the running worker travel with the request.
    bool exchange(const protocol::Request& request, protocol::Reply& reply);
    /// Whether a decode's caller wakes shortly before its reply is due (ReplyTiming)
    /// rather than when it comes: for a caller alone, whose asking takes no processor
    /// from other calls' workers.
    void setWakingAhead(bool wakingAhead) { wakingAhead_ = wakingAhead; }
    /// Reads the headers of paths as header scans (protocol/messages.h), handing each
    /// reply to receive in order as it arrives. Every path fares as in exchange: when the
    /// worker dies on it (or is killed at the deadline), it is tried once more on a new
    /// worker unless that worker was started for it, the worker died for want of memory or
    /// the deadline had passed; then it fails as unreadable, and the paths after it go to a
    /// new worker. When receive throws, the worker is stopped and the exception passes on.
    void scanHeaders(std::span<const std::string> paths, uint32_t sharedBy, const HeaderReceiver& receive);
    /// Whether the last exchange failed for want of memory: the reply says the worker was
    /// refused memory, or the worker died after it was.
    bool refusedMemory() const { return refusedMemory_; }

    /// Where the reader of reply's sample buffer gives it back: the released buffers of
    /// the process that sent the last reply.
    std::shared_ptr<ReleasedBuffers> releasedBuffers() const { return released_; }
    /// The process, or -1 when none runs.
    pid_t pid() const { return pid_; }

private:
    bool start();
    /// Ends the process; true when it had exited for want of memory.
    bool stop();

    std::string executable_;
    ReplyDeadlines deadlines_;
    pid_t pid_ = -1;
    bool refusedMemory_ = false;
    protocol::UniqueFd socket_;
    std::shared_ptr<ReleasedBuffers> released_;
    ReplyTiming decodeTiming_;  // of this process's decodes
    bool wakingAhead_ = false;
    // The thread that started the worker; it lives until the worker has exited, because
    // the worker dies with the thread that started it.
    std::thread starter_;
};

/// A few workers serving callers on many threads, one call per worker at a time. The
/// first worker is started on first use; another only when every running one is busy,
/// up to the capacity; beyond that a caller waits for a free worker. A caller on its
/// own always gets the first, so a program that never calls from two threads at once
/// runs one worker.
///
/// The workers share one address-space budget: each request runs within an equal share
/// of it (a header read, which needs no pixel buffers, within less). A decode refused
/// memory within its share is sent once more, with the whole budget, while no other
/// worker serves a call.
class CodecWorkerPool {
public:
    CodecWorkerPool(std::string executable, ReplyDeadlines deadlines, size_t capacity);
    CodecWorkerPool(const CodecWorkerPool&) = delete;
    CodecWorkerPool& operator=(const CodecWorkerPool&) = delete;

    /// Serves request on a worker as above; false as CodecWorker::exchange. releasedTo
    /// is where the reply's sample buffer goes back.
    bool exchange(protocol::Request request, protocol::Reply& reply, std::shared_ptr<ReleasedBuffers>& releasedTo);
    /// Reads the headers of paths on one worker, as CodecWorker::scanHeaders.
    void scanHeaders(std::span<const std::string> paths, const HeaderReceiver& receive);

    size_t capacity() const { return workers_.size(); }
    /// The processes of the workers running and not serving a call now (for tests).
    std::vector<pid_t> runningPids() const;

private:
    /// One worker, the caller's alone until the lease ends.
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        CodecWorker& worker() const { return *pool_->workers_[slot_]; }

    private:
        friend class CodecWorkerPool;
        Lease(CodecWorkerPool* pool, size_t slot) : pool_(pool), slot_(slot) {}
        CodecWorkerPool* pool_;
        size_t slot_;
    };

    /// A free worker; it wakes ahead of its decodes' replies when no other worker serves a call.
    Lease acquire();
    /// A worker once no other one serves a call; none serves one until the lease ends.
    Lease acquireAlone();
    /// The free worker to lease (a running one first; a new one only when every running
    /// one is busy), or capacity() when none is free. Called with mutex_ held.
    size_t freeSlot() const;
    void giveBack(size_t slot);

    std::vector<std::unique_ptr<CodecWorker>> workers_;
    std::vector<bool> busy_;
    bool alone_ = false;       // a lease from acquireAlone is out
    size_t waitingAlone_ = 0;  // callers in acquireAlone, who go before new calls
    mutable std::mutex mutex_;
    std::condition_variable freed_;
};

/// Workers in the program's pool: the processors it may use (common/usable_cores.h), at
/// least 2 and at most 4.
size_t codecPoolCapacity();

/// The program's pool (a static object).
CodecWorkerPool& codecWorkers();

}  // namespace dicom_codec::client
