/*
 * Turns the workspace's state and a panel index into what a panel shows, and keeps nothing between
 * calls. The view mode steers the image, the key and the title: MPR looks up the stored reslice
 * for the panel's plane, 3D uses the workspace's volume image, and 2D and compare read the pane at
 * the index. The image and the key both go through panelSlice, so in MPR they describe the same
 * reslice. Titles and menu labels leave out the patient's name and the series description when the
 * workspace hides patient data.
 */
#include "panels/dicom_panel_content.h"

#include <fmt/format.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "canvas/dicom_viewport.h"
#include "dicom/dicom_tag_keys.h"
#include "volume/dicom_projection.h"
#include "workspace/dicom_document_display.h"

namespace varnholt {

namespace {

// Needs at least one pane, since front() of an empty list is undefined. A pane without a series ID
// gives an empty string.
QString firstPaneSeriesID(const DICOMWorkspace& workspace) {
    const auto& id = workspace.panes().front()->seriesID();
    return id ? QString::fromUtf8(*id) : QString();
}

// Rounds to five decimals, so 12.3456789 becomes "12.34568" and smaller differences in an origin
// do not change the frame key.
QString fixed5(double value) { return QString::fromUtf8(fmt::format("{:.5f}", value)); }

QString decimal(double value) { return QString::fromUtf8(shortestDecimal(value)); }

}  // namespace

// The clamp keeps the array index in range: -1 gives the first plane and 5 the third.
DICOMPlane panelPlane(int index) { return kAllDICOMPlanes[static_cast<std::size_t>(std::clamp(index, 0, 2))]; }

std::optional<DICOMReslice> panelSlice(const DICOMWorkspace& workspace, int index) {
    if (workspace.mode() != DICOMViewMode::mpr) return std::nullopt;
    const auto found = workspace.reslices().find(panelPlane(index));
    if (found == workspace.reslices().end()) return std::nullopt;
    return found->second;
}

DICOMDocumentRef panelDocument(const DICOMWorkspace& workspace, int index) {
    const auto frame = workspace.pane(index)->frame();
    return frame ? frame->document : nullptr;
}

std::optional<DICOMImage> panelImage(const DICOMWorkspace& workspace, int index) {
    switch (workspace.mode()) {
        case DICOMViewMode::volume:
            return workspace.volumeImage();
        case DICOMViewMode::mpr: {
            // A plane without a reslice yields no image here; it does not fall back to the pane's
            // own image.
            const auto slice = panelSlice(workspace, index);
            return slice ? std::optional(slice->image) : std::nullopt;
        }
        case DICOMViewMode::original:
        case DICOMViewMode::compare:
            break;
    }
    return workspace.pane(index)->image();
}

bool panelIsSecondary(const DICOMWorkspace& workspace, int index) {
    return workspace.mode() == DICOMViewMode::compare && index > 0;
}

QString panelFrameKey(const DICOMWorkspace& workspace, int index) {
    // The key holds the settings that shape a reslice as well as its origin, so changing the slab
    // or an angle gives a new key even at the same origin. In MPR without a reslice the code falls
    // through to the pane's frame key.
    if (const auto slice = panelSlice(workspace, index)) {
        const QStringList fields{firstPaneSeriesID(workspace),
                                 QString::fromUtf8(rawValue(panelPlane(index))),
                                 QString::fromUtf8(rawValue(workspace.projection())),
                                 decimal(workspace.slab()),
                                 decimal(workspace.obliqueYaw()),
                                 decimal(workspace.obliquePitch()),
                                 fixed5(slice->origin.x),
                                 fixed5(slice->origin.y),
                                 fixed5(slice->origin.z)};
        return fields.join(u'|');
    }
    // The key names the series alone, so it stays the same when the volume image is rendered
    // again.
    if (workspace.mode() == DICOMViewMode::volume) return QStringLiteral("volume-") + firstPaneSeriesID(workspace);
    const auto frame = workspace.pane(index)->frame();
    return frame ? QString::fromUtf8(frame->id()) : QString();
}

QString seriesWording(const DICOMDocument& document) {
    // The match is case-sensitive, and a teaching study whose description lacks "T2" is worded as
    // T1.
    if (isSpiderLesson(document))
        return QString::fromUtf8(document.description()).contains(QStringLiteral("T2"))
                   ? QStringLiteral("SPIDER 29  T2")
                   : QStringLiteral("SPIDER 29  T1");
    return QString::fromUtf8(document.description());
}

QString panelHeading(const DICOMWorkspace& workspace, int index) {
    const DICOMDocumentRef document = panelDocument(workspace, index);
    if (!document) return {};
    const DICOMViewMode mode = workspace.mode();
    if (mode == DICOMViewMode::mpr) {
        const DICOMPlane plane = panelPlane(index);
        QString title = QString::fromUtf8(rawValue(plane)) + QStringLiteral(" · ") + QString::fromUtf8(latin(plane));
        // The absolute values keep opposite angles from cancelling: 0.006 and -0.006 add up to
        // 0.012 and the title is marked.
        if (std::abs(workspace.obliqueYaw()) + std::abs(workspace.obliquePitch()) > 0.01)
            title += QStringLiteral(" · косая");
        return title;
    }
    QString base;
    if (workspace.showInfo()) {
        QStringList parts;
        // Empty parts are dropped before joining, so a missing date leaves no doubled separator
        // between name and series.
        for (const QString& part :
             {QString::fromUtf8(document->patientName()), displayDate(*document), seriesWording(*document)})
            if (!part.isEmpty()) parts.append(part);
        base = parts.join(QStringLiteral("  –  "));
    } else {
        // With patient data hidden the title uses just the modality and the series number; a
        // missing number leaves the text after "Серия" empty.
        base = QString::fromUtf8(document->modality()) + QStringLiteral(" · Серия ") +
               QString::fromUtf8(document->tag(tag_key::kSeriesNumber).value_or(std::string_view()));
    }
    return mode == DICOMViewMode::volume ? QStringLiteral("3D  –  ") + base : base;
}

QString seriesMenuLabel(const DICOMSeries& series, bool showInfo) {
    const QString name = showInfo ? seriesWording(series.first()) : QString::fromUtf8(series.first().modality());
    return name + QStringLiteral(" [") + QString::number(series.frameCount()) + u']';
}

}  // namespace varnholt
