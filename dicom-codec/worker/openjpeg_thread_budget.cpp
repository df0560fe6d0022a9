#include "worker/openjpeg_thread_budget.h"

#include <algorithm>
#include <unistd.h>

namespace dicom_codec {
namespace {

// A 512 × 512 frame decodes fastest on about eight threads; more cost more to start
// than they save on an image of CT or MR size, and the pool of workers may decode
// several files at once.
constexpr long kMostDecodingThreads = 8;
constexpr int kHeaderThreads = 1;

thread_local int headerSteps = 0;

}  // namespace

int openJpegThreads() {
    if (headerSteps > 0) return kHeaderThreads;
    static const int decoding = static_cast<int>(std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, kMostDecodingThreads));
    return decoding;
}

JpegHeaderStep::JpegHeaderStep() { ++headerSteps; }

JpegHeaderStep::~JpegHeaderStep() { --headerSteps; }

}  // namespace dicom_codec
