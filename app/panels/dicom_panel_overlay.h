#pragma once
// The text overlay of one panel's image area: the four corner blocks of
// dicom_panel_overlay_text.h drawn over the canvas in the theme's 12-pixel DejaVu Sans
// (asked for by name, so an installed Tahoma changes nothing) with a black shadow. It takes
// no mouse input and covers its parent, the panel's image area.
//
// It draws its text while the workspace's overlay switch is on, the panel has an image and
// its pane is not loading; it follows the workspace and the panel's pane by itself. The
// widget itself stays in place and repaints only where its text changed, so a scroll makes
// the canvas beneath repaint the corners, not its whole area.
#include <QMetaObject>
#include <QWidget>

#include <optional>
#include <vector>

#include "panels/dicom_panel_overlay_text.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_pane_watch.h"

namespace varnholt {

class DICOMPanelOverlay final : public QWidget {
    Q_OBJECT

public:
    /// The overlay of panel `index`, laid over all of `parent`.
    DICOMPanelOverlay(DICOMWorkspace* workspace, int index, QWidget* parent);
    ~DICOMPanelOverlay() override;

    /// The blocks drawn now (nothing while the overlay shows no text).
    const std::optional<DICOMOverlayText>& text() const { return text_; }
    /// Recomputes the text and the visibility at once (changes are otherwise gathered).
    void refresh();

    /// The font of the overlay's lines.
    static QFont lineFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void watchPane();

    DICOMWorkspace* workspace_;
    int index_;
    bool refreshQueued_ = false;
    DICOMPaneWatch paneWatch_;
    std::optional<DICOMOverlayText> text_;
};

}  // namespace varnholt
