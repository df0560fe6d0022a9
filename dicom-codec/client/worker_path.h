#pragma once
// Where the codec worker program is.
#include <string>

namespace dicom_codec::client {

/// varnholt-dicom-worker beside the running executable when it is there and
/// executable, else the worker of the build tree this library was compiled in.
std::string workerExecutablePath();

}  // namespace dicom_codec::client
