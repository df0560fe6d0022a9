#pragma once
// The card of the selected structure over the atlas scene: its label's Latin text (white
// with a TA2 term, orange without), the side, the name, the English name where it differs,
// the source identifiers and how the mesh was linked, on black at 75 % with rounded
// corners. Shown only while the label switch is on and the catalogue has the selected mesh
// with a label; the pointer passes through it to the scene.
#include <QWidget>

class QLabel;

namespace varnholt {

class AtlasWorkspace;

/// The card is never wider than this.
inline constexpr int kAtlasCardMaximumWidth = 360;

class AtlasStructureCard final : public QWidget {
    Q_OBJECT

public:
    /// The card over `atlas`, which must outlive it; it shows and hides itself.
    explicit AtlasStructureCard(AtlasWorkspace& atlas, QWidget* parent = nullptr);

    /// Whether the model gives the card something to show now.
    bool wanted() const { return wanted_; }
    /// The six lines in order (latin, side, name, English name, source, method); a line
    /// not shown is hidden.
    QLabel* line(int at) const { return lines_[at]; }

    /// The width the card takes when `available` is the most it may: its lines' widths
    /// on one line each, at most kAtlasCardMaximumWidth.
    int widthWithin(int available) const;

signals:
    /// The card's content changed: its place and size are to be laid out again.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AtlasWorkspace& atlas_;
    QLabel* lines_[6] = {};
    bool wanted_ = false;
};

}  // namespace varnholt
