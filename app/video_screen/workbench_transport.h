#pragma once
// The workbench's transport row, small tiles in this order: frame back, play / pause (the
// lit tile), frame forward, −10 and +10 seconds, the rate cycle, the zoom cycle and the
// frame mark. The play tile and the rate's caption follow the controller.
#include <QWidget>

#include <functional>

namespace varnholt {

class ActionIcon;
class OperativeMediaController;

class WorkbenchTransport final : public QWidget {
    Q_OBJECT

public:
    /// `frameMark` runs for «Закладка».
    WorkbenchTransport(OperativeMediaController& media, std::function<void()> frameMark, QWidget* parent = nullptr);

    ActionIcon* frameBack() const { return frameBack_; }
    ActionIcon* playPause() const { return playPause_; }
    ActionIcon* frameForward() const { return frameForward_; }
    ActionIcon* back10() const { return back10_; }
    ActionIcon* forward10() const { return forward10_; }
    ActionIcon* rateTile() const { return rate_; }
    ActionIcon* zoomTile() const { return zoom_; }
    ActionIcon* frameMarkTile() const { return mark_; }

private:
    void refresh();

    OperativeMediaController& media_;
    ActionIcon* frameBack_;
    ActionIcon* playPause_;
    ActionIcon* frameForward_;
    ActionIcon* back10_;
    ActionIcon* forward10_;
    ActionIcon* rate_;
    ActionIcon* zoom_;
    ActionIcon* mark_;
};

}  // namespace varnholt
