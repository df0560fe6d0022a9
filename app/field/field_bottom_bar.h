#pragma once
// The field's bottom bar on pine: "Масштаб", a slider over the zoom range 0.45 … 3 at most
// 250 points wide, the zoom with one decimal and "×", and the hint of the drag action in
// the caption font, muted, at the trailing end.
#include <QWidget>

class QLabel;

namespace varnholt {

class FieldStage;
class ModelSlider;

class FieldBottomBar final : public QWidget {
    Q_OBJECT

public:
    explicit FieldBottomBar(FieldStage& stage, QWidget* parent = nullptr);

    ModelSlider* zoomSlider() const { return zoom_; }
    QLabel* zoomText() const { return zoomText_; }
    QLabel* status() const { return status_; }

private:
    void refresh();

    FieldStage& stage_;
    ModelSlider* zoom_;
    QLabel* zoomText_;
    QLabel* status_;
};

}  // namespace varnholt
