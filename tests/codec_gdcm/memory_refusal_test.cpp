// A worker that aborts after it was refused memory exits with the status that tells the
// client so; one that aborts otherwise dies of the abort.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/resource.h>

#include "protocol/messages.h"
#include "worker/memory_refusal.h"

namespace varnholt {

namespace {

// What the worker does: watches, maybe is refused an allocation it survives, then aborts
// (as GDCM does on a broken assumption). No core dump is left behind.
[[noreturn]] void abortAsWorker(bool refused) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    dicom_codec::watchForRefusedMemory();
    if (refused) {
        try {
            ::operator delete(::operator new(SIZE_MAX / 2));
        } catch (const std::bad_alloc&) {}
    }
    std::abort();
}

TEST(MemoryRefusalDeathTest, AnAbortAfterARefusedAllocationExitsAsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports an allocation this large instead of refusing it";
#endif
    EXPECT_EXIT(abortAsWorker(true), ::testing::ExitedWithCode(dicom_codec::protocol::kOutOfMemoryExitStatus), "");
    EXPECT_EXIT(abortAsWorker(false), ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace

}  // namespace varnholt
