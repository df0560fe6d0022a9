#pragma once
// The contour controls under the image of the active canvas: the contour tool's text
// (its notice, the vertex count or what it waits for) and, while a contour is open, the
// buttons "Назад", "Сбросить" and "Замкнуть", on a dark rounded plate.
#include <QLabel>
#include <QWidget>

#include <functional>

#include "canvas/dicom_finding_tool.h"

namespace varnholt {

class CorvasseButton;

class DICOMFindingControlsView final : public QWidget {
    Q_OBJECT

public:
    explicit DICOMFindingControlsView(QWidget* parent = nullptr);

    void setActions(std::function<void()> undo, std::function<void()> reset, std::function<void()> close);
    /// Shows `controls`, sized to fit a canvas `width` points wide.
    void present(const FindingControls& controls, int width);

    const QLabel& text() const { return *text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
    QWidget* buttons_;
    CorvasseButton* undo_;
    CorvasseButton* reset_;
    CorvasseButton* close_;
    std::function<void()> onUndo_;
    std::function<void()> onReset_;
    std::function<void()> onClose_;
};

}  // namespace varnholt
