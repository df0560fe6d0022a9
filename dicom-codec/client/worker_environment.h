#pragma once
// The environment a codec worker starts with: this program's, with glibc's malloc told to
// keep many more freed small blocks of each size at hand. A header read allocates and frees
// thousands of small blocks per file, the same sizes file after file; with glibc's default
// of seven per size, most frees go through its bins and are merged again at the next
// larger request.
#include <string>
#include <vector>

namespace dicom_codec::client {

/// Every variable of environment (a null-terminated list, as environ), in order, but
/// GLIBC_TUNABLES: that one is last, with the worker's setting ahead of whatever it held,
/// so that a setting of the user's still wins.
std::vector<std::string> workerEnvironment(char* const* environment);

}  // namespace dicom_codec::client
