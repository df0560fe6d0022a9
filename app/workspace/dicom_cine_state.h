#pragma once
// Cine playback as the screen shows it: whether it plays and at which rate.
namespace varnholt {

struct DICOMCineState {
    bool cine = false;
    double cineFPS = 10;  // stored exactly as written
    friend bool operator==(const DICOMCineState&, const DICOMCineState&) = default;
};

}  // namespace varnholt
