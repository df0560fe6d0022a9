#pragma once
// The workbench's picture: a black 16:9 frame, as large as its space allows, centred, with
// rounded corners that clip what it holds. In it, bottom to top: the recording's surface
// enlarged by the controller's zoom, or the publisher's page while the controller points
// at one; the loading panel while the controller loads; the error panel with «Повторить»
// while it has an error. What it shows follows the controller on every change.
#include <QWidget>

#include <functional>

class QLabel;

namespace varnholt {

class ActionIcon;
class OperativeMediaController;
class PublisherVideoPage;
class RoundedPanel;
class VideoSurface;

class VideoPictureArea final : public QWidget {
    Q_OBJECT

public:
    /// `retry` runs when «Повторить» is clicked.
    VideoPictureArea(OperativeMediaController& media, std::function<void()> retry, QWidget* parent = nullptr);

    VideoSurface* surface() const { return surface_; }
    /// The publisher's page; null until the controller first points at one.
    PublisherVideoPage* page() const { return page_; }
    QWidget* loadingPanel() const;
    QWidget* errorPanel() const;
    QLabel* errorText() const { return errorText_; }
    ActionIcon* retryTile() const { return retry_; }
    /// The black frame at 16:9 inside the area.
    QWidget* frame() const { return frame_; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshContent();
    void refreshPanels();
    void placeFrame();
    void placeLayers();

    OperativeMediaController& media_;
    QWidget* frame_;
    VideoSurface* surface_;
    PublisherVideoPage* page_ = nullptr;
    RoundedPanel* loading_;
    RoundedPanel* error_;
    QLabel* errorText_;
    ActionIcon* retry_;
};

}  // namespace varnholt
