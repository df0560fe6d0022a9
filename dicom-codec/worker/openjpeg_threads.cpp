// How many threads GDCM gives OpenJPEG. For every JPEG 2000 file GDCM sets up a pool of
// opj_get_num_cpus() threads twice, once to read the codestream's header while reading
// the image and once to decode it, and each pool is started and joined whole. On a
// machine with many processors starting them costs more than the last few save on an
// image of CT or MR size (a 512 × 512 frame decodes fastest on about eight), and the
// pool of workers may decode several files at once. This definition in the worker's own
// executable takes the place of OpenJPEG's for GDCM's calls; it is not part of the
// library that tests link, so GDCM called in any other process is unchanged. The
// samples do not depend on the number of threads.
#include <algorithm>
#include <unistd.h>

namespace {

constexpr long kMostOpenJpegThreads = 8;

}  // namespace

extern "C" int opj_get_num_cpus(void) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(std::clamp(processors, 1L, kMostOpenJpegThreads));
}
