/*
 * Pairs the test for a data set that has (0028,0009) but not (0028,0008) with the insertion of the
 * latter, after which the same test answers false.
 */
#include "worker/missing_frame_count.h"

#include <gdcmDataElement.h>

namespace dicom_codec {
namespace {

const gdcm::Tag kNumberOfFrames(0x0028, 0x0008);
const gdcm::Tag kFrameIncrementPointer(0x0028, 0x0009);

}  // namespace

bool lacksFrameCount(const gdcm::DataSet& dataSet) {
    return dataSet.FindDataElement(kFrameIncrementPointer) && !dataSet.FindDataElement(kNumberOfFrames);
}

void addSingleFrameCount(gdcm::DataSet& dataSet) {
    gdcm::DataElement count(kNumberOfFrames);
    count.SetVR(gdcm::VR::IS);
    count.SetByteValue("1 ", 2);  // values are padded to even length
    dataSet.Insert(count);
}

}  // namespace dicom_codec
