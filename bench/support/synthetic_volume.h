#pragma once
// A synthetic CT series held in memory for the volume benchmarks: the phantom of the
// synthetic slice files (0.5 mm pixels, slices 1 mm apart), one single-frame document per
// slice, and a decode that makes a slice's samples only when it is asked for, so that
// nothing but the assembled volume ever holds all voxels.
#include <vector>

#include "dicom/dicom_frame.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct SyntheticSeries {
    std::vector<DICOMFrame> frames;  // "file:///synthetic/slice-N.dcm", in slice order
    DICOMVolume::Decode decode;
};

SyntheticSeries syntheticSeries(int columns, int rows, int slices);

}  // namespace varnholt
