#pragma once
// How many processors the program may really use: its CPU affinity bounded by its control
// group's CPU quota, at least one. The codec beneath core sizes its workers by the same
// rule, so both take it from there (common/usable_cores.h).
#include "common/usable_cores.h"

namespace varnholt {

using dicom_codec::usableCores;

namespace detail {
using dicom_codec::detail::quotaCores;
}  // namespace detail

}  // namespace varnholt
