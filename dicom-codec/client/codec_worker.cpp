/*
 * Sends DICOM requests to worker processes over socket pairs and replaces a process that dies or
 * answers too late. The pool leases a CodecWorker to one call at a time under its mutex; the
 * worker itself takes no lock and relies on that lease. A worker starts its process when a request
 * finds none, sends along the buffers released so far, and waits for the reply until a deadline.
 * Any failure to send or receive ends in stop(), which must reap the old process before start()
 * runs again.
 */
#include "client/codec_worker.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "client/worker_environment.h"
#include "client/worker_path.h"
#include "common/usable_cores.h"
#include "dicom_codec_workers.h"

extern char** environ;

namespace dicom_codec::client {
namespace {

// A sanitized build leaves the worker our standard error, where the sanitizers'
// reports of the worker land (UndefinedBehaviorSanitizer ignores log_path).
bool quietStandardError(posix_spawn_file_actions_t& actions) {
#if defined(__SANITIZE_ADDRESS__)
    (void)actions;
    return true;
#else
    // File actions run in the order they were added, so standard output already points to
    // /dev/null when it is duplicated here.
    return posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;
#endif
}

// The worker reads requests on its standard input, which is its end of the socket;
// its standard output and error go to /dev/null; nothing else is inherited. Its
// environment is ours, with its malloc setting (client/worker_environment.h).
bool spawnWorker(const std::string& path, int workerSocket, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // The order matters: the socket must be on descriptor 0 before everything from 3 up is closed.
    // The signal mask and handlers are reset because a spawned process would otherwise inherit
    // blocked and ignored signals from this program.
    bool prepared =
        posix_spawn_file_actions_adddup2(&actions, workerSocket, STDIN_FILENO) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        quietStandardError(actions) && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 && posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    std::vector<std::string> variables = workerEnvironment(environ);
    std::vector<char*> environment;
    // These pointers reach into the strings of variables, which must stay unchanged until
    // posix_spawn has returned.
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    bool spawned =
        prepared && posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments, environment.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

}  // namespace

void ReleasedBuffers::add(uint32_t buffer) {
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer);
}

// When more are held than one request may list, the newest go first and the rest wait for a later
// request. With a limit of 100 and 130 held, the last 100 are taken and the first 30 stay.
std::vector<uint32_t> ReleasedBuffers::take() {
    std::lock_guard lock(mutex_);
    if (buffers_.size() <= protocol::kMaximumReleased) return std::exchange(buffers_, {});
    std::vector<uint32_t> taken(buffers_.end() - protocol::kMaximumReleased, buffers_.end());
    buffers_.resize(buffers_.size() - protocol::kMaximumReleased);
    return taken;
}

CodecWorker::CodecWorker(std::string executable, ReplyDeadlines deadlines)
    : executable_(std::move(executable)), deadlines_(deadlines) {}

CodecWorker::~CodecWorker() { stop(); }

bool CodecWorker::start() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    protocol::UniqueFd ours(ends[0]);
    // Our copy of the worker's end closes when start() returns. If it stayed open, the death of
    // the worker would not show as an end of stream on our socket. The starter thread uses the
    // bare descriptor, which is still open then because start() waits for the pid first.
    protocol::UniqueFd theirs(ends[1]);
    // The worker asks the kernel to kill it when the thread that started it ends. The
    // caller's thread may be a pool thread that ends at any time, so a thread of our own
    // starts the worker and then waits, without reaping it, until it has exited.
    std::promise<pid_t> started;
    std::future<pid_t> startedPid = started.get_future();
    starter_ =
        std::thread([started = std::move(started), executable = executable_, workerSocket = theirs.get()]() mutable {
            pid_t pid = -1;
            if (!spawnWorker(executable, workerSocket, pid)) pid = -1;
            started.set_value(pid);
            if (pid <= 0) return;
            siginfo_t exited;
            // WNOWAIT leaves the exited process as a zombie, so its pid cannot pass to another
            // process before stop() has killed and reaped it.
            while (waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
        });
    const pid_t pid = startedPid.get();
    if (pid <= 0) {
        starter_.join();
        return false;
    }
    pid_ = pid;
    socket_ = std::move(ours);
    // Buffer numbers have meaning only within one process, so each process gets a new list.
    // Handles from an earlier process still share the old list and add to that one, harmlessly.
    released_ = std::make_shared<ReleasedBuffers>();
    decodeTiming_.forget();
    return true;
}

// The kill must come before the join, since the starter thread ends only once the process has
// exited. A process that had already exited keeps its own exit status despite the kill, which is
// how running out of memory is told from being killed here. Without a process this does nothing
// and returns false.
bool CodecWorker::stop() {
    socket_.reset();
    // The process's buffers come to no handle again.
    if (released_) released_->mappings().close();
    if (pid_ > 0) {
        // It may still be alive after sending something malformed or running past its
        // deadline; the kill is harmless when it is already dead, since only waitpid below
        // releases its pid.
        kill(pid_, SIGKILL);
    }
    if (starter_.joinable()) starter_.join();
    if (pid_ <= 0) return false;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == protocol::kOutOfMemoryExitStatus;
}

// True means that a reply came, even one that reports a failure; the caller must still look at
// reply.success.
bool CodecWorker::exchange(const protocol::Request& request, protocol::Reply& reply) {
    const auto allowed = request.decode ? deadlines_.decode : deadlines_.metadata;
    protocol::Request sent{request.decode, request.path, {}, request.sharedBy};
    refusedMemory_ = false;
    // At most two rounds run, and the second only if a process was already running on entry. Each
    // round has its own deadline, but a round that used up its time is not repeated, so with 120
    // seconds for a decode the two waits together stay below about 240.
    for (bool retry = pid_ > 0;; retry = false) {
        if (pid_ <= 0 && !start()) return false;
        // Taken anew in each round, because after a restart released_ is the list of the new
        // process. Numbers sent to the dead one are not repeated.
        sent.released = released_->take();
        const auto start = std::chrono::steady_clock::now();
        const protocol::Deadline deadline = start + allowed;
        if (protocol::sendRequest(socket_.get(), sent)) {
            const protocol::Waiting waiting = request.decode && wakingAhead_
                                                  ? decodeTiming_.sleepUntilNearlyDue(socket_.get(), start, deadline)
                                                  : protocol::Waiting::askingFirst;
            if (protocol::receiveReply(socket_.get(), reply, deadline, waiting)) {
                // Failed decodes and replies without samples are left out, so they do not shift
                // the expected time of a real decode.
                if (request.decode && reply.sampleCount > 0) decodeTiming_.note(std::chrono::steady_clock::now() - start);
                refusedMemory_ = !reply.success && reply.outOfMemory;
                return true;
            }
        }
        refusedMemory_ = stop();
        if (!retry || refusedMemory_ || std::chrono::steady_clock::now() >= deadline) return false;
    }
}

// next is the first path without a result, and it advances only when a result is handed over, so
// each path gets one result, in order. Suppose a running worker dies on the second of three paths:
// the first is already handed over, a new worker starts with the second, and if that dies too, the
// second fails and the third goes to another worker.
void CodecWorker::scanHeaders(std::span<const std::string> paths, uint32_t sharedBy, const HeaderReceiver& receive) {
    const auto hand = [&](size_t index, HeaderRead&& header) {
        try {
            receive(index, header);
        } catch (...) {
            stop();  // replies may still be on their way: this worker cannot serve again
            throw;
        }
    };
    size_t next = 0;
    // True while the current process was started for paths[next] and has not yet answered
    // anything. Dying in that state puts the blame on that path.
    bool startedForNext = false;
    while (next < paths.size()) {
        if (pid_ <= 0) {
            if (!start()) {
                // Only this path fails; the next one tries to start a worker again.
                hand(next++, {false, protocol::kUnreadableFileMessage});
                continue;
            }
            startedForNext = true;
        }
        const size_t end = std::min(paths.size(), next + protocol::kMaximumScanPaths);
        protocol::HeaderScan scan{{paths.begin() + next, paths.begin() + end}, released_->take(), sharedBy};
        protocol::Deadline deadline = std::chrono::steady_clock::now() + deadlines_.metadata;
        if (protocol::sendHeaderScan(socket_.get(), scan)) {
            protocol::Reply reply;
            protocol::ScanReplies replies(socket_.get());
            for (; next < end && replies.receive(reply, deadline); ++next) {
                startedForNext = false;
                hand(next, {reply.success, std::move(reply.text)});
                // The time starts again after receive has returned, so a slow receiver does not
                // use up the worker's allowance for the next path.
                deadline = std::chrono::steady_clock::now() + deadlines_.metadata;
            }
            if (next == end) continue;
        }
        // Read before stop(), whose waiting could otherwise push the clock past the deadline.
        const bool late = std::chrono::steady_clock::now() >= deadline;
        const bool outOfMemory = stop();
        if (startedForNext || outOfMemory || late) hand(next++, {false, protocol::kUnreadableFileMessage});
        startedForNext = false;
    }
}

// A capacity of 0 still gives one worker. No process is started here.
CodecWorkerPool::CodecWorkerPool(std::string executable, ReplyDeadlines deadlines, size_t capacity)
    : busy_(std::max<size_t>(capacity, 1), false) {
    for (size_t i = 0; i < busy_.size(); ++i) workers_.push_back(std::make_unique<CodecWorker>(executable, deadlines));
}

CodecWorkerPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)), slot_(other.slot_) {}

CodecWorkerPool::Lease::~Lease() {
    if (pool_ != nullptr) pool_->giveBack(slot_);
}

bool CodecWorkerPool::exchange(protocol::Request request, protocol::Reply& reply,
                               std::shared_ptr<ReleasedBuffers>& releasedTo) {
    request.sharedBy = static_cast<uint32_t>(capacity());
    {
        // This lease must end before acquireAlone(), which waits until no worker is busy and would
        // otherwise wait for this very call.
        const Lease lease = acquire();
        const bool replied = lease.worker().exchange(request, reply);
        // Read while the lease holds: afterwards another call could restart the worker and replace
        // its list.
        releasedTo = lease.worker().releasedBuffers();
        // With a share of 1 the request already had the whole budget, so a second try would gain
        // nothing.
        if (!request.decode || request.sharedBy == 1 || !lease.worker().refusedMemory()) return replied;
    }
    request.sharedBy = 1;
    const Lease alone = acquireAlone();
    const bool replied = alone.worker().exchange(request, reply);
    releasedTo = alone.worker().releasedBuffers();
    return replied;
}

void CodecWorkerPool::scanHeaders(std::span<const std::string> paths, const HeaderReceiver& receive) {
    const Lease lease = acquire();
    lease.worker().scanHeaders(paths, static_cast<uint32_t>(capacity()), receive);
}

size_t CodecWorkerPool::freeSlot() const {
    // busy_ is tested first because the holder of a busy worker may change its pid without holding
    // mutex_.
    for (size_t i = 0; i < workers_.size(); ++i)
        if (!busy_[i] && workers_[i]->pid() > 0) return i;
    for (size_t i = 0; i < workers_.size(); ++i)
        if (!busy_[i]) return i;
    return workers_.size();
}

CodecWorkerPool::Lease CodecWorkerPool::acquire() {
    std::unique_lock lock(mutex_);
    size_t chosen = workers_.size();
    freed_.wait(lock, [&] {
        // New calls also stand back for callers still waiting to be alone; otherwise a steady flow
        // of leases could keep those waiting forever.
        if (alone_ || waitingAlone_ > 0) return false;
        chosen = freeSlot();
        return chosen < workers_.size();
    });
    busy_[chosen] = true;
    // The count includes the slot just marked, so 1 means that no other lease is out. The choice
    // is made once and holds for the whole lease.
    workers_[chosen]->setWakingAhead(std::count(busy_.begin(), busy_.end(), true) == 1);
    return Lease(this, chosen);
}

CodecWorkerPool::Lease CodecWorkerPool::acquireAlone() {
    std::unique_lock lock(mutex_);
    ++waitingAlone_;
    freed_.wait(lock, [&] { return !alone_ && std::find(busy_.begin(), busy_.end(), true) == busy_.end(); });
    // Both changes happen under the same lock, so no ordinary call can slip in between the wait
    // and the lease.
    --waitingAlone_;
    alone_ = true;
    const size_t chosen = freeSlot();
    busy_[chosen] = true;
    workers_[chosen]->setWakingAhead(true);
    return Lease(this, chosen);
}

void CodecWorkerPool::giveBack(size_t slot) {
    {
        std::lock_guard lock(mutex_);
        busy_[slot] = false;
        alone_ = false;  // while a lease from acquireAlone is out, it is the only one
    }
    // Callers wait for different things: a free worker, or all of them free.
    freed_.notify_all();
}

std::vector<pid_t> CodecWorkerPool::runningPids() const {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> pids;
    for (size_t i = 0; i < workers_.size(); ++i)
        if (!busy_[i] && workers_[i]->pid() > 0) pids.push_back(workers_[i]->pid());
    return pids;
}

size_t codecPoolCapacity() { return std::clamp<size_t>(usableCores(), 2, 4); }

CodecWorkerPool& codecWorkers() {
    // Built on the first call, which C++ makes safe across threads. Its destruction at program
    // exit stops and reaps the remaining processes.
    static CodecWorkerPool pool(workerExecutablePath(), kReplyDeadlines, codecPoolCapacity());
    return pool;
}

}  // namespace dicom_codec::client

std::size_t dicom_codec::concurrentOpens() { return client::codecWorkers().capacity(); }

// One worker serves the whole list and stays leased while receive runs.
void dicom_codec::readHeaders(std::span<const std::string> paths, const HeaderReceiver& receive) {
    client::codecWorkers().scanHeaders(paths, receive);
}
