#pragma once
// Single-frame objects (RT dose among them) may name a Frame Increment Pointer yet leave
// Number of Frames out. GDCM asserts on that while it works out the frame spacing, which
// aborts the process; such a file is read as holding one frame.
#include <gdcmDataSet.h>

namespace dicom_codec {

/// True when the data set has a Frame Increment Pointer (0028,0009) but no Number of
/// Frames (0028,0008).
bool lacksFrameCount(const gdcm::DataSet& dataSet);

/// Adds Number of Frames "1" (IS) to the data set.
void addSingleFrameCount(gdcm::DataSet& dataSet);

}  // namespace dicom_codec
