#pragma once
// How many threads GDCM gives OpenJPEG in the worker (the worker's own definition of
// opj_get_num_cpus answers with openJpegThreads). GDCM starts a pool of that many
// threads, whole, each time it opens a JPEG 2000 codestream: once to read its header
// while it reads the image, and once to decode it. The header needs none of them.
namespace dicom_codec {

/// Threads for OpenJPEG on this thread now: one while a JpegHeaderStep is alive, else
/// the processors, at most eight.
int openJpegThreads();

/// While alive, GDCM reads images on this thread without decoding them: OpenJPEG then
/// gets a single thread.
class JpegHeaderStep {
public:
    JpegHeaderStep();
    ~JpegHeaderStep();
    JpegHeaderStep(const JpegHeaderStep&) = delete;
    JpegHeaderStep& operator=(const JpegHeaderStep&) = delete;
};

}  // namespace dicom_codec
