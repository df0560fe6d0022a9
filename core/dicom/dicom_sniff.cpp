/*
 * Tells whether a file looks like DICOM by asking the codec's byte test.
 */
#include "common/dicom_byte_test.h"
#include "dicom/dicom_import.h"

namespace varnholt {

bool DICOMImport::looksLikeDICOM(const std::filesystem::path& file) {
    return dicom_codec::looksLikeDICOM(file.c_str());
}

}  // namespace varnholt
