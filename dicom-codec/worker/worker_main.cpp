// varnholt-dicom-worker: the process that does the GDCM work for the codec client.
// Its standard input is its end of an AF_UNIX stream socket to the client; it serves
// one request after another and exits when the client closes the socket (or dies).
// Decoded samples go into a memfd passed back with the reply and reused once the
// client has released it (worker/sample_buffers.h).
// It never writes to any stream: the client points stdout and stderr at /dev/null.
// It dies with its client and may take only the address space the largest image needs.
#include <algorithm>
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

#include "protocol/messages.h"
#include "protocol/unique_fd.h"
#include "worker/gdcm_reader.h"
#include "worker/pixel_decoder.h"
#include "worker/sample_buffers.h"

namespace {

// The largest buffer kept in the heap between requests (a 2048 × 2048 16-bit frame is 8 MiB
// read and 16 MiB as samples).
constexpr int kReusedBufferBytes = 32 << 20;

dicom_codec::protocol::Reply serve(const dicom_codec::protocol::Request& request, dicom_codec::SampleBuffers& buffers) {
    buffers.release(request.released);
    dicom_codec::ReadResult result;
    std::string error;
    auto allocate = [&buffers](size_t count, dicom_codec::SampleEncoding encoding) -> void* {
        const size_t size = dicom_codec::bytesPerSample(encoding);
        return count <= SIZE_MAX / size ? buffers.allocate(count * size) : nullptr;
    };
    dicom_codec::protocol::Reply reply;
    if (!dicom_codec::readDocument(request.path.c_str(), request.decode, allocate, result, error)) {
        buffers.abandon();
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

// The size of one thread's stack as glibc reserves it (the soft stack limit).
rlim_t threadStackBytes() {
    constexpr rlim_t kFallback = rlim_t{8} << 20;
    rlimit stack;
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY) return kFallback;
    return stack.rlim_cur;
}

// The address space this process may take: the largest image the decoder accepts held
// twice (the stored pixel data as read and the decoded buffer), its float samples (the
// shared mapping; the sample buffers kept for reuse fit in the gigabyte below), one stack per processor for the JPEG 2000 decoder's threads, and a
// gigabyte for code, heap and the codecs' own buffers. A damaged length that makes GDCM
// size a buffer beyond this fails that allocation at once instead of filling gigabytes
// with zeros.
rlim_t addressSpaceLimit() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return 2 * rlim_t{dicom_codec::kMaxDecodedBytes} + rlim_t{dicom_codec::kMaxSamples} * sizeof(float) +
           rlim_t(processors > 0 ? processors : 1) * threadStackBytes() + (rlim_t{1} << 30);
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
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of shadow address space; a sanitized worker
    // runs without the cap.
    rlimit addressSpace;
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0) return 2;
    addressSpace.rlim_max = std::min(addressSpace.rlim_max, addressSpaceLimit());  // never raised
    addressSpace.rlim_cur = addressSpace.rlim_max;
    if (setrlimit(RLIMIT_AS, &addressSpace) != 0) return 2;
#endif

    dicom_codec::protocol::Request request;
    dicom_codec::SampleBuffers buffers;
    for (;;) {
        if (!dicom_codec::protocol::receiveRequest(STDIN_FILENO, request)) return 0;
        dicom_codec::protocol::Reply reply = serve(request, buffers);
        if (!dicom_codec::protocol::sendReply(STDIN_FILENO, reply)) return 0;
    }
}
