#pragma once
// Small valid files of every type the cabinet serves, made in memory for the stand-in's
// demo records: CT slices (explicit VR little endian, 8 × 8, MONOCHROME2), a ZIP archive
// of stored members, a one-page PDF and a grey baseline JPEG.
#include <string>
#include <utility>
#include <vector>

namespace varnholt::standin {

/// Identifies one slice of a demo series.
struct DemoSlice {
    std::string studyUID;
    std::string seriesUID;
    int instance = 1;                  ///< 1, 2, …: also the slice's position along z
    std::string patientName;           ///< DICOM person name, UTF-8 (the file says ISO_IR 192)
    std::string patientID;
};

/// One CT slice as a DICOM Part 10 file.
std::string demoCTSlice(const DemoSlice& slice);

/// A ZIP archive whose members (name, bytes) are stored uncompressed, in the given order.
std::string demoZip(const std::vector<std::pair<std::string, std::string>>& members);

/// A one-page PDF showing a few grey bars (no text).
std::string demoPDF();

/// A uniform grey baseline JPEG of width × height pixels (multiples of 8).
std::string demoJPEG(int width, int height);

}  // namespace varnholt::standin
