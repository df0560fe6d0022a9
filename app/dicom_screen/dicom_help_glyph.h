#pragma once
// The small glyphs of the help sheet: a plate with a line drawing by glyph name, or with
// a mouse whose one marked button is filled. A plain stand-in for the toolbar's glyph
// painter, drawn in a 32-unit square scaled to the widget.
#include <QString>
#include <QWidget>

#include <optional>

namespace varnholt {

class DICOMHelpGlyph final : public QWidget {
    Q_OBJECT

public:
    /// `name` as the toolbar names its glyphs ("help", "browse", "folder" …); with
    /// `markedButton` (0 left, 1 right, 2 middle) the plate shows a mouse instead.
    DICOMHelpGlyph(const QString& name, std::optional<int> markedButton, int side, QWidget* parent = nullptr);

    const QString& name() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    std::optional<int> markedButton_;
};

}  // namespace varnholt
