#pragma once
// The address space of the workers: one budget for the whole pool, of which each request
// gets its share. The worker takes the budget as its hard limit when it starts and lowers
// its soft limit to the request's share before serving each request.
#include <cstdint>
#include <sys/resource.h>

namespace dicom_codec {

/// The most a header read may take: it needs no pixel buffers.
inline constexpr rlim_t kHeaderAddressSpace = rlim_t{512} << 20;

/// The budget: the largest image the decoder accepts held twice (the stored pixel data
/// as read and the decoded buffer), its float samples (the shared mapping; the sample
/// buffers kept for reuse fit in the gigabyte below), one stack per processor for the
/// JPEG 2000 decoder's threads, and a gigabyte for code, heap and the codecs' own
/// buffers. A damaged length that makes GDCM size a buffer beyond this fails that
/// allocation at once instead of filling gigabytes with zeros.
rlim_t addressSpaceBudget();

/// The share of the budget one request may take while sharedBy workers (at least one) share
/// it: a decode an equal share, a header read at most kHeaderAddressSpace of that.
rlim_t requestAddressSpace(bool decode, uint32_t sharedBy, rlim_t budget);

}  // namespace dicom_codec
