/*
 * Builds the text of a panel's four corner blocks in two steps. panelOverlayContext reads the
 * workspace, the pane and the drawn image once and copies what it finds into a context;
 * overlayText passes that context, with its document, to one builder per corner. The view mode
 * picks the leading line and the position line, while showInfo decides whether identity and date
 * lines are built. The builders keep no state between calls, so equal contexts over the same
 * document give equal text.
 */
#include "panels/dicom_panel_overlay_text.h"

#include <fmt/printf.h>

#include <QStringList>

#include <string_view>

#include "dicom/dicom_tag_keys.h"
#include "panels/dicom_panel_content.h"
#include "platform/utf8_text.h"
#include "workspace/dicom_document_display.h"

namespace varnholt {

namespace {

// Attributes only the overlay reads.
constexpr std::string_view kInstitutionName = "00080080";
constexpr std::string_view kRepetitionTime = "00180080";
constexpr std::string_view kEchoTime = "00180081";
constexpr std::string_view kMagneticFieldStrength = "00180087";

using Style = DICOMOverlayLine::Style;

// The format is an ordinary run-time string, so a placeholder that does not match its value shows
// up when the line is built, not when it is compiled.
template <typename... Values>
QString printed(const char* format, Values... values) {
    return QString::fromStdString(fmt::sprintf(format, values...));
}

std::vector<DICOMOverlayLine> topLeft(const DICOMOverlayContext& context, const DICOMDocument& document) {
    std::vector<DICOMOverlayLine> lines;
    switch (context.mode) {
        case DICOMViewMode::mpr:
            lines.push_back(
                {QStringLiteral("MPR   ") + platform::utf8Text(rawValue(context.projection)), Style::highlighted});
            break;
        case DICOMViewMode::volume:
            lines.push_back({QStringLiteral("3D VR"), Style::highlighted});
            break;
        case DICOMViewMode::original:
        case DICOMViewMode::compare:
            // Frame indexes count from 0 and the label from 1, so index 0 of 26 frames reads "Im:
            // 1/26".
            lines.push_back(
                {QStringLiteral("Im: %1/%2").arg(context.frameIndex + 1).arg(context.frameCount), Style::highlighted});
            // The notice needs both the demo switch and an index outside the full range: index 1
            // gets it, index 2 does not.
            if (context.demoEdges && isEdgeFrame(context.frameIndex))
                lines.push_back({QStringLiteral("Краевой срез · неполное поле в источнике"), Style::notice});
            break;
    }
    // From here on the lines are the same in every mode. An attribute the document lacks adds no
    // line, so the block can shrink to its first line.
    if (const auto series = document.tag(tag_key::kSeriesNumber))
        lines.push_back({QStringLiteral("Se: ") + platform::utf8Text(*series)});
    if (const auto field = document.tag(kMagneticFieldStrength))
        lines.push_back({platform::utf8Text(*field) + QStringLiteral(" T")});
    return lines;
}

std::vector<DICOMOverlayLine> topRight(const DICOMOverlayContext& context, const DICOMDocument& document) {
    const QString modality = QString::fromStdString(document.modality());
    // With patient data hidden the block ends here, before any identifying attribute is read.
    if (!context.showInfo) return {{modality}};
    std::vector<DICOMOverlayLine> lines;
    // Lines of this block may wrap onto two lines, where the other blocks keep the default of one.
    const auto line = [&lines](QString value, int spaceAbove = 0) {
        lines.push_back({std::move(value), Style::plain, spaceAbove, 2});
    };
    line(QString::fromStdString(document.patientName()));
    if (const auto id = document.tag(tag_key::kPatientID)) line(platform::utf8Text(*id));
    // Sex shares the line of the birth date, so it is shown only when a birth date is stored and
    // not empty.
    if (const auto birth = document.tag(tag_key::kPatientBirthDate); birth && !birth->empty())
        line(platform::utf8Text(*birth) + u' ' +
             platform::utf8Text(document.tag(tag_key::kPatientSex).value_or(std::string_view())));
    if (const auto institution = document.tag(kInstitutionName)) line(platform::utf8Text(*institution));
    line(modality, 6);
    line(seriesWording(document));
    return lines;
}

std::vector<DICOMOverlayLine> bottomLeft(const DICOMOverlayContext& context, const DICOMDocument& document) {
    std::vector<DICOMOverlayLine> lines;
    lines.push_back({printed("WL: %.0f  WW: %.0f", context.window.center, context.window.width), Style::highlighted});
    // MPR always gives two lines: without a location the second is empty. Slice thickness is left
    // out in this mode.
    if (context.mode == DICOMViewMode::mpr) {
        lines.push_back({context.location ? printed("%.1f mm", *context.location) : QString()});
        return lines;
    }
    QStringList parts;
    // The value is used only when the attribute holds exactly one number; none or several leave
    // the "T:" part out.
    const std::vector<double> thickness = DICOMDocument::numbers(document.tag(tag_key::kSliceThickness));
    if (thickness.size() == 1) parts.append(printed("T: %.1f mm", thickness.front()));
    if (context.location) parts.append(printed("L: %.1f mm", *context.location));
    lines.push_back({parts.join(QStringLiteral("  "))});
    return lines;
}

std::vector<DICOMOverlayLine> bottomRight(const DICOMOverlayContext& context, const DICOMDocument& document) {
    std::vector<DICOMOverlayLine> lines;
    lines.push_back({QStringLiteral("%1 × %2").arg(context.imageWidth).arg(context.imageHeight)});
    const auto repetition = document.tag(kRepetitionTime);
    const auto echo = document.tag(kEchoTime);
    // The two times share one line, which appears only when both are stored.
    if (repetition && echo)
        lines.push_back({QStringLiteral("TR: ") + platform::utf8Text(*repetition) + QStringLiteral("  TE: ") +
                         platform::utf8Text(*echo)});
    // The study date counts as patient data here and follows the same switch as the top right
    // block.
    if (context.showInfo) lines.push_back({displayDate(document)});
    return lines;
}

}  // namespace

bool isEdgeFrame(int frameIndex) {
    // The range is half-open: with bounds 2 and 24, index 23 is a full frame and 24 is an edge
    // frame.
    return frameIndex < kLessonFullFrames.lower || frameIndex >= kLessonFullFrames.upper;
}

std::optional<DICOMOverlayText> overlayText(const DICOMOverlayContext& context) {
    if (!context.document) return std::nullopt;
    const DICOMDocument& document = *context.document;
    DICOMOverlayText overlay;
    overlay.topLeft = topLeft(context, document);
    overlay.topRight = topRight(context, document);
    // A volume view leaves this block as an empty list, so no window or slice position is drawn
    // over it.
    if (context.mode != DICOMViewMode::volume) overlay.bottomLeft = bottomLeft(context, document);
    overlay.bottomRight = bottomRight(context, document);
    return overlay;
}

// `index` must name a panel that has a pane, since the pane is dereferenced without a check. The
// document may be absent; overlayText then returns nothing.
DICOMOverlayContext panelOverlayContext(const DICOMWorkspace& workspace, int index, const DICOMImage& image) {
    const DICOMPaneRef pane = workspace.pane(index);
    DICOMOverlayContext context;
    context.document = panelDocument(workspace, index);
    context.mode = workspace.mode();
    context.projection = workspace.projection();
    context.showInfo = workspace.showInfo();
    context.demoEdges = workspace.demoEdges();
    context.frameIndex = pane->index();
    context.frameCount = static_cast<int>(pane->frames().size());
    context.window = pane->window();
    context.imageWidth = image.width;
    context.imageHeight = image.height;
    if (context.mode == DICOMViewMode::mpr) {
        const DICOMPlane plane = panelPlane(index);
        std::optional<DICOMVector> normal;
        // The normal of the plane's slice path comes first; the slice shown in the panel supplies
        // one only when there is no path. With neither, location stays empty.
        if (const auto path = workspace.slicePath(plane))
            normal = path->normal;
        else if (const auto slice = panelSlice(workspace, index))
            normal = slice->normal();
        // Projecting the cursor onto the normal gives the position along it: normal (0, 0, 1) and
        // cursor (10, 20, 30) give 30.
        if (normal) context.location = normal->dot(workspace.cursor(plane));
    } else if (context.document) {
        const auto frame = pane->frame();
        // The geometry is looked up by the frame's own index, not by its position in the pane, and
        // index 0 stands in when the pane has no current frame. Scaling the normal to unit length
        // keeps the result a distance: normal (0, 0, 2) and origin (5, 5, 40) give 40, not 80.
        if (const auto geometry = context.document->geometry(frame ? frame->index : 0))
            context.location = geometry->normal().unit().dot(geometry->origin);
    }
    return context;
}

}  // namespace varnholt
