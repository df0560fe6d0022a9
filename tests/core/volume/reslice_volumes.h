#pragma once
// Small volumes built in memory for the reslicing tests: one single-frame document per
// slice, decoded by a function that hands back the values the test asked for.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_frame.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct GridVolume {
    int columns = 2;
    int rows = 2;
    int slices = 2;
    DICOMVector origin;                // patient position of voxel (0, 0, 0)
    DICOMVector alongRow{1, 0, 0};     // direction in which the column index grows
    DICOMVector alongColumn{0, 1, 0};  // direction in which the row index grows
    double columnSpacing = 1;
    double rowSpacing = 1;
    double sliceSpacing = 1;  // along alongRow × alongColumn
    DICOMVector sliceShift;   // added to each further slice's position: a stack tilted like a gantry's
};

using VoxelValue = std::function<float(int x, int y, int z)>;

inline DICOMVolume gridVolume(const GridVolume& grid, const VoxelValue& value) {
    const DICOMVector normal = grid.alongRow.cross(grid.alongColumn);
    std::vector<DICOMFrame> frames;
    std::map<std::string, DICOMDecoded> decoded;
    for (int z = 0; z < grid.slices; ++z) {
        const DICOMVector position = grid.origin + normal * (grid.sliceSpacing * z) + grid.sliceShift * z;
        const DICOMVector r = grid.alongRow, c = grid.alongColumn;
        DICOMTags tags{
            {"00280010", fmt::format("{}", grid.rows)},
            {"00280011", fmt::format("{}", grid.columns)},
            {"00200037", fmt::format("{}\\{}\\{}\\{}\\{}\\{}", r.x, r.y, r.z, c.x, c.y, c.z)},
            {"00200032", fmt::format("{}\\{}\\{}", position.x, position.y, position.z)},
            {"00280030", fmt::format("{}\\{}", grid.rowSpacing, grid.columnSpacing)},
        };
        const std::string url = fmt::format("file:///memory/slice-{}.dcm", z);
        auto document = std::make_shared<const DICOMDocument>(DICOMDocument{url, std::move(tags), {}, {}, {}});
        auto samples = std::make_shared<std::vector<float>>();
        for (int y = 0; y < grid.rows; ++y)
            for (int x = 0; x < grid.columns; ++x) samples->push_back(value(x, y, z));
        decoded[url] = DICOMDecoded{*document, 1, std::move(samples), 255, nullptr};
        frames.push_back(DICOMFrame{document, 0});
    }
    return DICOMVolume::build(frames, [decoded](const DICOMDocument& document) { return decoded.at(document.url); });
}

/// An axis-aligned volume of unit voxels with its first voxel at the patient origin.
inline DICOMVolume unitVolume(int columns, int rows, int slices, const VoxelValue& value) {
    GridVolume grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.slices = slices;
    return gridVolume(grid, value);
}

inline constexpr float kMissingValue = std::numeric_limits<float>::quiet_NaN();

}  // namespace varnholt
