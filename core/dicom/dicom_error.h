#pragma once
// The error of the imaging core: what() is a finished sentence shown to the user
// unchanged (a codec failure becomes a Russian sentence: codec_failure.h).
#include <stdexcept>

namespace varnholt {

class DICOMError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnholt
