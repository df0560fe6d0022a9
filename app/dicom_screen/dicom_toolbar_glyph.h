#pragma once
// The vector glyphs of the DICOM screen's commands, chosen by a short lower-case name
// ("archive", "browse", "volume" …; every mouse tool has the glyph of its case name).
// Each is drawn in a box of 32 × 32 units scaled into the largest centred square of the
// frame, in the theme's colours; a name without a drawing gets a plain circle. A glyph
// can carry a small mouse whose assigned buttons are coloured (0 left, 1 right, 2 middle,
// 3 and 4 the two extra buttons), so the toolbar shows which button does what.
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <set>
#include <string_view>

class QPainter;

namespace varnholt {

/// The names that have a drawing of their own.
inline constexpr std::array<std::string_view, 32> kDICOMGlyphNames{
    "archive", "folder", "disc",    "download",  "save",   "grid", "overlays", "browse",  "window",     "pan",   "zoom",
    "length",  "rotate", "cine",    "mpr",       "volume", "sync", "field",    "cabinet", "fullscreen", "help",  "undo",
    "back",    "angle",  "ellipse", "rectangle", "arrow",  "cobb", "finding",  "pen",     "crosshair",  "attach"};

/// Draws the glyph `name` (exact, case-sensitive) into the largest square centred in
/// `frame`, and over it the mouse when `buttons` is not empty. Nothing for an empty frame.
void paintDICOMGlyph(QPainter& painter, const QRectF& frame, const QString& name, const std::set<int>& buttons = {});

/// The glyph as an icon, for menus.
QIcon dicomGlyphIcon(const QString& name, const std::set<int>& buttons = {});

/// The glyph as a view: a transparent canvas that takes the frame its parent gives it,
/// hidden from screen readers (the control around it carries the label).
class DICOMToolbarGlyph final : public QWidget {
    Q_OBJECT

public:
    DICOMToolbarGlyph(QString name, std::set<int> buttons, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    const std::set<int>& buttons() const { return buttons_; }
    void setGlyph(QString name, std::set<int> buttons);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    std::set<int> buttons_;
};

}  // namespace varnholt
