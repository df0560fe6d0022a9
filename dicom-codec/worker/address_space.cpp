/*
 * Works out how much address space the worker pool may use and how much of it one request gets.
 */
#include "worker/address_space.h"

#include <algorithm>
#include <unistd.h>

#include "worker/pixel_decoder.h"

namespace dicom_codec {
namespace {

// The size of one thread's stack as glibc reserves it (the soft stack limit).
rlim_t threadStackBytes() {
    // An unlimited stack has no size to multiply by the processors.
    constexpr rlim_t kFallback = rlim_t{8} << 20;
    rlimit stack;
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY) return kFallback;
    return stack.rlim_cur;
}

}  // namespace

rlim_t addressSpaceBudget() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return 2 * rlim_t{kMaxDecodedBytes} + rlim_t{kMaxSamples} * sizeof(float) +
           rlim_t(processors > 0 ? processors : 1) * threadStackBytes() + (rlim_t{1} << 30);
}

rlim_t requestAddressSpace(bool decode, uint32_t sharedBy, rlim_t budget) {
    // With 8 GiB and four workers, a decode gets 2 GiB and a header read 512 MiB.
    const rlim_t share = budget / std::max<uint32_t>(sharedBy, 1);
    return decode ? share : std::min(share, kHeaderAddressSpace);
}

}  // namespace dicom_codec
