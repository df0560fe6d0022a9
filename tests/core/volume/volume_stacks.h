#pragma once
// Stacks of single-frame documents built in memory for the volume tests, with a decode
// that hands back what the test put in (and counts its calls), so no file is needed.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_frame.h"
#include "volume/dicom_volume.h"

namespace varnholt {

/// The attributes of slice i of a regular axial stack: columns × rows pixels of 1 mm,
/// the slice at height i × spacing, one series of one study.
inline DICOMTags axialSliceTags(int i, double spacing, int columns = 2, int rows = 2) {
    return {
        {"00280010", std::to_string(rows)},
        {"00280011", std::to_string(columns)},
        {"00200037", "1\\0\\0\\0\\1\\0"},
        {"00200032", fmt::format("0\\0\\{}", i * spacing)},
        {"00280030", "1\\1"},
        {"00080018", fmt::format("1.2.3.4.{}", i + 1)},
        {"00100020", "P1"},
        {"0020000d", "1.2.3"},
        {"0020000e", "1.2.3.4"},
        {"00200052", "1.2.3.5"},
        {"00080060", "MR"},
        {"00080008", "ORIGINAL\\PRIMARY\\AXIAL"},
        {"00280004", "MONOCHROME2"},
    };
}

inline std::vector<DICOMTags> axialStackTags(int slices, double spacing = 1, int columns = 2, int rows = 2) {
    std::vector<DICOMTags> stack;
    for (int i = 0; i < slices; ++i) stack.push_back(axialSliceTags(i, spacing, columns, rows));
    return stack;
}

/// One single-frame document per slice, "file:///stack/slice-N.dcm".
inline std::vector<DICOMFrame> memoryFrames(const std::vector<DICOMTags>& slices) {
    std::vector<DICOMFrame> frames;
    for (size_t z = 0; z < slices.size(); ++z) {
        const std::string url = fmt::format("file:///stack/slice-{}.dcm", z);
        frames.push_back(
            DICOMFrame{std::make_shared<const DICOMDocument>(DICOMDocument{url, slices[z], {}, {}, {}}), 0});
    }
    return frames;
}

struct MemoryStack {
    std::vector<DICOMFrame> frames;
    std::map<std::string, DICOMDecoded> decoded;  // what decode returns, by URL
    std::shared_ptr<int> decodes = std::make_shared<int>(0);

    /// Slice z holds values[z] (row by row), or zeros when values has no entry for it.
    explicit MemoryStack(const std::vector<DICOMTags>& slices, const std::vector<std::vector<float>>& values = {})
        : frames(memoryFrames(slices)) {
        for (size_t z = 0; z < frames.size(); ++z) {
            const DICOMDocument& document = *frames[z].document;
            const size_t count = static_cast<size_t>(std::max(document.rows(), 0)) *
                                 static_cast<size_t>(std::max(document.columns(), 0));
            std::vector<float> samples = z < values.size() ? values[z] : std::vector<float>(count, 0.0f);
            decoded[document.url] =
                DICOMDecoded{document, 1, std::make_shared<const std::vector<float>>(std::move(samples)), 255, nullptr};
        }
    }

    /// Hands back a copy of `decoded` as it is now, counting the calls.
    DICOMVolume::Decode decode() const {
        return [decoded = decoded, decodes = decodes](const DICOMDocument& document) {
            ++*decodes;
            return decoded.at(document.url);
        };
    }
    DICOMVolume build(std::stop_token stop = {}) const { return DICOMVolume::build(frames, decode(), stop); }
};

}  // namespace varnholt
