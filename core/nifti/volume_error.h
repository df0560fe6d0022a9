#pragma once
// The error of the NIfTI-1 teaching volume reader: what() is a finished Russian sentence
// shown to the user unchanged.
#include <stdexcept>

namespace varnholt {

class VolumeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnholt
