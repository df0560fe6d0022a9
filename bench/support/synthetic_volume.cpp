/*
 * Builds a CT series in memory, with one single-frame document per slice and a decode closure that
 * makes pixels on demand. The document URL links the two: it is the key under which the closure
 * finds the slice's parameters again. Frames and closure point to the same documents, while
 * samples are made afresh by each decode call and kept by neither.
 */
#include "support/synthetic_volume.h"

#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "dicom/dicom_decoded.h"
#include "support/synthetic_dicom.h"

namespace varnholt {

namespace {

constexpr double kSliceSpacing = 1;  // mm

/// The attributes the slice file of `slice` carries, as the header reader returns them.
DICOMTags sliceTags(const SyntheticSlice& slice) {
    // The corner at −128 mm centres a slice of 512 columns at 0.5 mm, as 512 · 0.5 / 2 = 128;
    // other sizes keep the same corner.
    return {
        {"00080008", "ORIGINAL\\PRIMARY\\AXIAL"},
        {"00080018", fmt::format("{}.{}", slice.seriesUID, slice.instance)},
        {"00080060", "CT"},
        {"00100020", "BENCH-1"},
        {"00180050", fmt::format("{}", kSliceSpacing)},
        {"0020000d", slice.studyUID},
        {"0020000e", slice.seriesUID},
        {"00200013", fmt::format("{}", slice.instance)},
        {"00200032", fmt::format("-128\\-128\\{}", slice.position)},
        {"00200037", "1\\0\\0\\0\\1\\0"},
        {"00200052", slice.studyUID + ".5"},
        {"00280004", "MONOCHROME2"},
        {"00280010", fmt::format("{}", slice.rows)},
        {"00280011", fmt::format("{}", slice.columns)},
        {"00280030", "0.5\\0.5"},
        {"00281050", "40"},
        {"00281051", "400"},
        {"00281052", "-1024"},
        {"00281053", "1"},
        {"00281054", "HU"},
    };
}

}  // namespace

SyntheticSeries syntheticSeries(int columns, int rows, int slices) {
    SyntheticSeries series;
    std::map<std::string, SyntheticSlice> byURL;
    for (int z = 0; z < slices; ++z) {
        // Instance numbers start at 1 but URLs at 0: z = 4 gives slice-4.dcm with instance 5 at 4
        // mm.
        const SyntheticSlice slice{.rows = rows, .columns = columns, .instance = z + 1, .position = z * kSliceSpacing};
        const std::string url = fmt::format("file:///synthetic/slice-{}.dcm", z);
        series.frames.push_back(
            DICOMFrame{std::make_shared<const DICOMDocument>(DICOMDocument{url, sliceTags(slice), {}, {}, {}}), 0});
        byURL.emplace(url, slice);
    }
    // The closure owns its map and its list of frames, so it stays valid after this function
    // returns. A document with a URL outside the series makes at() throw std::out_of_range.
    series.decode = [byURL = std::move(byURL), documents = series.frames](const DICOMDocument& document) {
        const SyntheticSlice& slice = byURL.at(document.url);
        const std::vector<uint16_t> stored = syntheticSliceSamples(slice);
        // The stored integers become floats unchanged; the rescale of the tags is not applied
        // here.
        auto samples = std::make_shared<const std::vector<float>>(stored.begin(), stored.end());
        // Undoes the offset of the instance number: instance 5 is frame 4.
        const DICOMFrame& frame = documents.at(static_cast<size_t>(slice.instance - 1));
        return DICOMDecoded{*frame.document, 1, std::move(samples), 255, nullptr};
    };
    return series;
}

}  // namespace varnholt
