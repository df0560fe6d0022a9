#pragma once
// The text a dragged series or slice carries between the viewer's views:
// "Corvasse|<study generation>|<series position>|<frame or -1>".
#include <QString>
#include <cstdint>
#include <optional>

namespace varnholt {

/// The four fields of a payload as written, the numbers read but not yet checked
/// against the open study.
struct DICOMDragPayload {
    QString generation;       // the study generation text, compared exactly
    std::int64_t series = 0;  // position in the workspace's series list
    std::int64_t frame = -1;  // frame in display order, -1 for the whole series

    friend bool operator==(const DICOMDragPayload&, const DICOMDragPayload&) = default;
};

/// The payload text; `frame` -1 names the whole series.
QString makeDragPayload(const QString& generation, std::int64_t series, std::int64_t frame);

/// Reads a payload: the text split at every "|" with empty pieces dropped must give
/// exactly four pieces, the first "Corvasse" (case-sensitive), the third and fourth an
/// optional sign followed by decimal digits and nothing else. Anything else gives nothing.
std::optional<DICOMDragPayload> parseDragPayload(const QString& text);

}  // namespace varnholt
