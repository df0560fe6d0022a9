#pragma once
// The cheap byte test that decides whether a file's header is worth reading: "DICM" at
// 128, or a plausible first group (little- or big-endian). Reads at most 132 bytes, and
// opens the file non-blocking, so that a FIFO put in a file's place cannot stall a scan.
// The study intake asks it of single files; the codec worker asks it of every file of a
// header scan before reading it.
namespace dicom_codec {

bool looksLikeDICOM(const char* path);

}  // namespace dicom_codec
