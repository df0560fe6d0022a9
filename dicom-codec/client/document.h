#pragma once
// The handle behind dcb_document: born complete in dcb_open, never changed, freed by
// dcb_close.
#include <string>

#include "client/sample_mapping.h"

struct dcb_document {
    std::string metadata;                        // the JSON text
    dicom_codec::client::SampleMapping samples;  // empty for metadata only
    int components = 1;
    float colorMaximum = 255;
};
