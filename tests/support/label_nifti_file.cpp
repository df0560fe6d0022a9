#include "support/label_nifti_file.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace varnholt {

namespace {

/// Reads the grid's sizes and its affine (three rows of four) from the arguments and the
/// labels from standard input; nibabel stores the first array axis fastest, as the
/// volume does its columns.
constexpr char kScript[] =
    "import sys, numpy, nibabel\n"
    "nx, ny, nz = (int(v) for v in sys.argv[2:5])\n"
    "affine = numpy.array([float(v) for v in sys.argv[5:17]] + [0, 0, 0, 1]).reshape(4, 4)\n"
    "labels = numpy.frombuffer(sys.stdin.buffer.read(), dtype=numpy.uint8)\n"
    "image = nibabel.Nifti1Image(labels.reshape((nx, ny, nz), order='F'), affine)\n"
    "image.set_sform(affine, code=1)\n"
    "image.set_qform(affine, code=1)\n"
    "image.header.set_xyzt_units('mm')\n"
    "nibabel.save(image, sys.argv[1])\n";

/// The scanner (right-anterior-superior) components of a patient (left-posterior-superior)
/// vector.
DICOMVector scannerVector(const DICOMVector& patient) { return {-patient.x, -patient.y, patient.z}; }

}  // namespace

bool writeLabelNIfTI(const std::filesystem::path& file, const DICOMVolume& grid,
                     const std::vector<std::uint8_t>& labels) {
    const auto [nx, ny, nz] = grid.dimensions;
    if (labels.size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz))
        return false;
    const DICOMVector columns[4] = {scannerVector(grid.xStep), scannerVector(grid.yStep), scannerVector(grid.zStep),
                                    scannerVector(grid.origin)};
    std::ostringstream command;
    command.precision(17);
    command << "/usr/bin/python3 -c \"" << kScript << "\" '" << file.string() << "' " << nx << ' ' << ny << ' ' << nz;
    for (int row = 0; row < 3; ++row)
        for (const DICOMVector& column : columns)
            command << ' ' << (row == 0 ? column.x : row == 1 ? column.y : column.z);
    FILE* python = popen(command.str().c_str(), "w");
    if (!python) return false;
    const bool written = std::fwrite(labels.data(), 1, labels.size(), python) == labels.size();
    return pclose(python) == 0 && written;
}

}  // namespace varnholt
