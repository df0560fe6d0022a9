#pragma once
// Series built in memory for the workspace tests: documents with the attributes that
// grouping, frame order and study matching read, and no file behind them (a frame load
// of such a pane fails quietly later, which these tests never wait for).
#include <string>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_series.h"

namespace varnholt::test {

/// A series `id` of `frames` single-frame documents of study `study`.
inline DICOMSeries memorySeries(const std::string& id, int frames, const std::string& study = "1.2.3") {
    DICOMSeries series{id, {}};
    for (int i = 0; i < frames; ++i) {
        DICOMDocument document;
        document.url = "file:///nowhere/" + id + "/" + std::to_string(i) + ".dcm";
        document.tags = {{"0020000d", study},         {"0020000e", id},
                         {"00280010", "4"},           {"00280011", "4"},
                         {"00200013", std::to_string(i + 1)}};
        series.documents.push_back(std::make_shared<const DICOMDocument>(std::move(document)));
    }
    return series;
}

/// A series whose only document declares zero frames: it has no frame to show.
inline DICOMSeries framelessSeries(const std::string& id) {
    DICOMDocument document;
    document.url = "file:///nowhere/" + id + ".dcm";
    document.tags = {{"0020000d", "1.2.3"}, {"0020000e", id}, {"00280008", "0"}};
    return DICOMSeries{id, {std::make_shared<const DICOMDocument>(std::move(document))}};
}

}  // namespace varnholt::test
