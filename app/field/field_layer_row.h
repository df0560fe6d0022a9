#pragma once
// One switch row of the field's layer list: a dot in the layer's colour under the current
// request, the title (the layer's own name unless one is given), the Latin name of an
// atlas part, "Нет в текущем сечении" while the shown render of the current request left
// the switched-on layer empty, and an eye that is open while the layer is switched on.
// The whole row is one borderless button; a click is the stage's toggleLayer. Screen
// readers hear the title and "Виден" or "Скрыт".
#include <QAbstractButton>
#include <QString>
#include <optional>

#include "field/field_layer.h"

class QLabel;

namespace varnholt {

class FieldLayerSwatch;
class FieldStage;

class FieldLayerRow final : public QAbstractButton {
    Q_OBJECT

public:
    /// `stage` must outlive the row.
    FieldLayerRow(FieldStage& stage, FieldLayer layer, std::optional<QString> title, QWidget* parent = nullptr);

    const FieldLayer& layer() const { return layer_; }
    QString title() const;
    /// The layer is in the request.
    bool shown() const { return shown_; }
    /// "Виден" or "Скрыт".
    QString stateText() const;
    QColor swatchColour() const;
    QLabel* missingNote() const { return missing_; }
    /// Reads the stage again.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FieldStage& stage_;
    FieldLayer layer_;
    bool shown_ = false;
    FieldLayerSwatch* swatch_;
    QLabel* title_;
    QLabel* missing_;
    QLabel* eye_;
};

}  // namespace varnholt
