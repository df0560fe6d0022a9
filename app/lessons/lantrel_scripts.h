#pragma once
// The three scripts a web module host puts into every document before the page's own
// scripts run.
#include <QString>

#include <optional>

#include "lessons/lantrel_topic.h"

namespace varnholt {

/// Main frame, the page's world: `window.lantrelStart` with the topic and
/// `inlineFullscreen` false.
QString lantrelStartScript(LantrelTopic topic);

/// Every frame, the page's world: in a local child frame, hands the entry page's
/// "lantrel-power" and "lantrel-dispose" messages to the frame's optional
/// setCellSuspended and disposeCellAtlas.
QString lantrelRelayScript();

/// Every frame, a world of its own that the pages cannot reach: in the local child frame
/// "mri-atlas.html" it reports, as console messages that begin with `token`,
///   "<token> mask <blob URL> <frame URL>" for an anchor with download "Lantrel-Mask.nii"
///   and a blob: address that the page clicks in the same event turn as a genuine click on
///   its enabled button#save, and
///   "<token> files <frame URL>" for a genuine click on one of its file inputs.
QString lantrelCaptureScript(const QString& token);

/// A capture report, parsed.
struct LantrelCaptureReport {
    enum class Kind { mask, files } kind;
    QString blob;   ///< mask only
    QString frame;  ///< the reporting frame's location
};

/// The report in `message` when it begins with `token` and is well formed.
std::optional<LantrelCaptureReport> parseCaptureReport(const QString& message, const QString& token);

}  // namespace varnholt
