#pragma once
// The text laid over a panel's image, in four corner blocks: frame position and view mode
// (top left), patient and study identity (top right), window and slice position (bottom
// left), matrix size, timing and study date (bottom right). Patient-identifying lines
// appear only while the workspace shows patient data.
//
// The lines are made from what the panel shows, gathered into a context (panelOverlayContext)
// and then turned into text by a pure function (overlayText), so the wording is tested
// without a workspace. Attribute values are taken from the document's top-level table as
// stored, and are drawn as plain text.
#include <QString>

#include <optional>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_image.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_projection.h"
#include "workspace/dicom_view_mode.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

/// One line of an overlay block.
struct DICOMOverlayLine {
    /// plain: the overlay's text colour; highlighted: the mode and window lines' colour;
    /// notice: the edge notice, orange in the smallest caption font.
    enum class Style { plain, highlighted, notice };
    QString text;
    Style style = Style::plain;
    /// Extra space above the line, in points.
    int spaceAbove = 0;
    /// Lines the text may wrap onto.
    int maximumLines = 1;
    friend bool operator==(const DICOMOverlayLine&, const DICOMOverlayLine&) = default;
};

/// The four corner blocks, each line in its order from the top.
struct DICOMOverlayText {
    std::vector<DICOMOverlayLine> topLeft;
    std::vector<DICOMOverlayLine> topRight;
    std::vector<DICOMOverlayLine> bottomLeft;
    std::vector<DICOMOverlayLine> bottomRight;
    friend bool operator==(const DICOMOverlayText&, const DICOMOverlayText&) = default;
};

/// Everything the overlay text is made from.
struct DICOMOverlayContext {
    DICOMDocumentRef document;  // the document of the pane's current frame
    DICOMViewMode mode = DICOMViewMode::original;
    DICOMProjection projection = DICOMProjection::slice;
    bool showInfo = false;
    bool demoEdges = false;
    int frameIndex = 0;  // the pane's frame index
    int frameCount = 0;  // all frames of the pane
    DICOMWindow window;
    int imageWidth = 0;
    int imageHeight = 0;
    /// 2D and compare: the signed distance of the frame's plane from the patient origin
    /// along its normal, when the frame has a plane geometry. MPR: the plane's position
    /// along its normal.
    std::optional<double> location;
};

/// The corner blocks for `context`; nothing without a document.
std::optional<DICOMOverlayText> overlayText(const DICOMOverlayContext& context);

/// What the overlay of panel `index` is made from while it shows `image`.
DICOMOverlayContext panelOverlayContext(const DICOMWorkspace& workspace, int index, const DICOMImage& image);

/// The frames of the teaching series that are not full slices carry an edge notice: the
/// first two and the last two of 26 (indexes below 2, or 24 and above).
bool isEdgeFrame(int frameIndex);

}  // namespace varnholt
