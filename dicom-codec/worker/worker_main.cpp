// varnholt-dicom-worker: the process that does the GDCM work for the codec client.
// Its standard input is its end of an AF_UNIX stream socket to the client; it serves
// one request after another (a header scan with one reply per file) and exits when the
// client closes the socket (or dies).
// Decoded samples go into a memfd passed back with the reply and reused once the
// client has released it (worker/sample_buffers.h).
// It never writes to any stream: the client points stdout and stderr at /dev/null.
// It dies with its client, and serves each request within the share of the pool's
// address-space budget that the request names (worker/address_space.h).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/dicom_byte_test.h"
#include "protocol/messages.h"
#include "protocol/unique_fd.h"
#include "worker/address_space.h"
#include "worker/gdcm_reader.h"
#include "worker/header_stream.h"
#include "worker/memory_refusal.h"
#include "worker/sample_buffers.h"

namespace {

// The largest buffer kept in the heap between requests (a 2048 × 2048 16-bit frame is 8 MiB
// read and 16 MiB as samples).
constexpr int kReusedBufferBytes = 32 << 20;

// The reply to a read: read(allocate, result, error) is readDocument's work on one file.
template <class Read>
dicom_codec::protocol::Reply replyTo(const Read& read, dicom_codec::SampleBuffers& buffers) {
    dicom_codec::ReadResult result;
    std::string error;
    auto allocate = [&buffers](size_t count, dicom_codec::SampleEncoding encoding) -> void* {
        const size_t size = dicom_codec::bytesPerSample(encoding);
        errno = 0;
        void* room = count <= SIZE_MAX / size ? buffers.allocate(count * size) : nullptr;
        if (room == nullptr && errno == ENOMEM) dicom_codec::noteRefusedMemory();
        return room;
    };
    dicom_codec::protocol::Reply reply;
    dicom_codec::takeRefusedMemory();
    if (!read(allocate, result, error)) {
        buffers.abandon();
        reply.outOfMemory = dicom_codec::takeRefusedMemory();
        reply.text = std::move(error);
        return reply;
    }
    reply.success = true;
    reply.text = std::move(result.metadata);
    reply.components = result.components;
    reply.colorMaximum = result.colorMaximum;
    if (result.samples != nullptr && result.sampleCount > 0) {
        reply.samplesFd = buffers.handOut(reply.buffer);
        if (reply.samplesFd < 0) return {false, "Not a supported DICOM image"};
        reply.sampleCount = result.sampleCount;
        reply.encoding = result.encoding;
    } else {
        buffers.abandon();
    }
    return reply;
}

dicom_codec::protocol::Reply serve(const dicom_codec::protocol::Request& request, dicom_codec::SampleBuffers& buffers) {
    buffers.release(request.released);
    return replyTo(
        [&](const dicom_codec::SampleAllocator& allocate, dicom_codec::ReadResult& result, std::string& error) {
            return dicom_codec::readDocument(request.path.c_str(), request.decode, allocate, result, error);
        },
        buffers);
}

// One path of a header scan. A regular file is opened once: the byte test looks at the
// first piece of it that the header read then starts from. Anything else (a FIFO, a
// folder, a path where nothing is) is tested and read by path.
dicom_codec::protocol::Reply scanReply(const std::string& path, uint32_t sharedBy, dicom_codec::SampleBuffers& buffers) {
    dicom_codec::protocol::Reply unreadable;
    unreadable.text = dicom_codec::protocol::kUnreadableFileMessage;
    dicom_codec::HeaderFile file(path.c_str(), dicom_codec::headerPiece(), dicom_codec::HeaderFile::Opening::nonBlocking);
    if (!file.opened())
        return dicom_codec::looksLikeDICOM(path.c_str()) ? serve({false, path, {}, sharedBy}, buffers) : unreadable;
    if (!dicom_codec::looksLikeDICOM(file.head(dicom_codec::kByteTestLength))) return unreadable;
    return replyTo([&](const dicom_codec::SampleAllocator&, dicom_codec::ReadResult& result,
                       std::string& error) { return dicom_codec::readDocumentHeader(file, result, error); },
                   buffers);
}

// Answers every path of a header scan in turn; false when the client has gone.
bool serveScan(const dicom_codec::protocol::HeaderScan& scan, dicom_codec::SampleBuffers& buffers) {
    buffers.release(scan.released);
    for (const std::string& path : scan.paths)
        if (!dicom_codec::protocol::sendReply(STDIN_FILENO, scanReply(path, scan.sharedBy, buffers))) return false;
    return true;
}

// Sets the soft limit of the address space, at most to the hard one. A sanitized worker runs
// without limits: AddressSanitizer reserves terabytes of shadow address space.
bool limitAddressSpace(rlim_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return true;
#else
    rlimit addressSpace;
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0) return false;
    addressSpace.rlim_cur = std::min(bytes, addressSpace.rlim_max);
    return setrlimit(RLIMIT_AS, &addressSpace) == 0;
#endif
}

// The budget as this process's hard limit (never raised), of which every request takes a share.
bool takeBudget(rlim_t& budget) {
#if defined(__SANITIZE_ADDRESS__)
    budget = RLIM_INFINITY;
    return true;
#else
    rlimit addressSpace;
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0) return false;
    addressSpace.rlim_max = std::min(addressSpace.rlim_max, dicom_codec::addressSpaceBudget());
    addressSpace.rlim_cur = addressSpace.rlim_max;
    budget = addressSpace.rlim_max;
    return setrlimit(RLIMIT_AS, &addressSpace) == 0;
#endif
}

// Dies with the client. The kernel sends SIGKILL when the client thread that started this
// process ends; the client keeps that thread until this process has exited, so that means
// the client itself died. If it died before the signal was asked for, this process has
// already been handed to another parent: the creator of the socket pair, which the kernel
// records, is then no longer the parent.
bool followClient() {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    ucred client;
    socklen_t size = sizeof client;
    if (getsockopt(STDIN_FILENO, SOL_SOCKET, SO_PEERCRED, &client, &size) != 0) return false;
    return getppid() == client.pid;
}

}  // namespace

int main() {
    // A crash here is an expected outcome on damaged files: leave no core dump of
    // patient data behind. A closed socket is seen by send, not as SIGPIPE.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(SIGPIPE, SIG_IGN);

    struct stat status;
    if (fstat(STDIN_FILENO, &status) != 0 || !S_ISSOCK(status.st_mode)) return 2;
    if (!followClient()) return 2;

    // Threads share the main heap instead of reserving 64 MB arenas of address space each.
    mallopt(M_ARENA_MAX, 1);
    // The buffers of one image are freed and asked for again, the same sizes, at every
    // request: keep them in the heap up to a bound rather than map, fault in and unmap
    // fresh pages each time. Larger buffers are still mapped and returned at once.
    mallopt(M_MMAP_THRESHOLD, kReusedBufferBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kReusedBufferBytes);
    rlim_t budget = 0;
    if (!takeBudget(budget)) return 2;
    dicom_codec::watchForRefusedMemory();

    dicom_codec::protocol::ClientMessage message;
    dicom_codec::SampleBuffers buffers;
    // After decoded samples went out, the next request comes once the client has read them.
    auto waiting = dicom_codec::protocol::Waiting::askingFirst;
    for (;;) {
        if (!dicom_codec::protocol::receiveMessage(STDIN_FILENO, message, waiting)) return 0;
        waiting = dicom_codec::protocol::Waiting::askingFirst;
        if (auto* scan = std::get_if<dicom_codec::protocol::HeaderScan>(&message)) {
            if (!limitAddressSpace(dicom_codec::requestAddressSpace(false, scan->sharedBy, budget))) return 2;
            if (!serveScan(*scan, buffers)) return 0;
            continue;
        }
        const auto& request = std::get<dicom_codec::protocol::Request>(message);
        // A request this process cannot keep within its share of the budget is not served.
        if (!limitAddressSpace(dicom_codec::requestAddressSpace(request.decode, request.sharedBy, budget))) return 2;
        dicom_codec::protocol::Reply reply = serve(request, buffers);
        if (!dicom_codec::protocol::sendReply(STDIN_FILENO, reply)) return 0;
        if (reply.sampleCount > 0) waiting = dicom_codec::protocol::Waiting::askingLonger;
    }
}
