#pragma once
// Follows the scene phase of the window a widget stands in: the application's state
// together with whether that window is shown and not minimised (scenePhase()). The phase
// is known from the window's first showing on; the widget may move to another window.
#include <QObject>
#include <QPointer>

#include <optional>

#include "platform/scene_phase.h"

class QWidget;

namespace varnholt {

class WindowPhase final : public QObject {
    Q_OBJECT

public:
    /// Follows `widget`'s window; a child of `owner`, of `widget` when none is given.
    explicit WindowPhase(QWidget* widget, QObject* owner = nullptr);

    /// The phase now; none until the window has been shown.
    std::optional<ScenePhase> phase() const { return phase_; }
    /// Whether the window is shown and in front: suspended views pause otherwise.
    bool active() const { return phase_ == ScenePhase::active; }

signals:
    /// After every change of phase(), the first known value included.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void refresh();

    QWidget* widget_;
    QPointer<QWidget> window_;
    std::optional<ScenePhase> phase_;
};

}  // namespace varnholt
