#pragma once
// The "frames" array of the metadata text: per frame the geometry, rescale and window
// values, looked up in the per-frame item, then the shared item, then the top level.
#include <string>

#include <gdcmDataSet.h>

namespace dicom_codec {

/// Appends the JSON array (with brackets). Throws "Too many frames" above the limit.
void appendFrameObjects(std::string& json, const gdcm::DataSet& dataSet);

}  // namespace dicom_codec
