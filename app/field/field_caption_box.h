#pragma once
// One caption over the field's scene: a symbol label in the caption font on a black
// ground of some opacity, inset by a padding on every edge, shaped as a capsule, as a
// rounded rectangle or as a plain rectangle (opacity 0: no ground at all). A text too long
// for the row's width wraps onto further lines instead of widening the row.
#include <QWidget>

#include "field/field_captions.h"

namespace varnholt {

class SymbolLabel;

enum class FieldCaptionShape { capsule, rounded, plain };

class FieldCaptionBox final : public QWidget {
    Q_OBJECT

public:
    FieldCaptionBox(int padding, double opacity, FieldCaptionShape shape, QWidget* parent = nullptr);

    /// Shows `caption`, or hides the box without one.
    void showCaption(const std::optional<FieldCaption>& caption);
    void setGround(int padding, double opacity);
    SymbolLabel* label() const { return label_; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int padding_ = 0;
    double opacity_;
    FieldCaptionShape shape_;
    SymbolLabel* label_;
};

}  // namespace varnholt
