#pragma once
// The theme's text field: no frame of its own, the text inset 10 × 7 on the `field`
// ground with a rounded border whose colour follows editing, hover and contrast.
#include <QLineEdit>

#include "theme/input_surface.h"
#include "theme/surface_animator.h"

namespace varnholt {

class CorvasseInput final : public QLineEdit {
    Q_OBJECT

public:
    explicit CorvasseInput(QWidget* parent = nullptr);

    /// The state the border stands for now.
    InputSurfaceState surfaceState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(int durationMs);

    SurfaceAnimator animator_;
};

}  // namespace varnholt
