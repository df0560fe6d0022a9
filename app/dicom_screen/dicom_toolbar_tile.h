#pragma once
// The controls the DICOM screen's title bar is made of.
//
// A tile is a push button 51 points high: the command's glyph over a one-line caption. It
// is lit (mint caption, accent fill and border) while its command is in force or the left
// mouse button uses it, and shows a fainter fill while the pointer is over any tile with
// the same help text. A dropdown is an 11-point-wide hot area with a chevron that opens a
// menu, built afresh each time it opens. Both write their hover key (a tile's help text,
// a dropdown's title followed by " · меню") into the bar's shared hover value, which the
// status line shows. Neither takes keyboard focus, so Space and Return never press them.
#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>
#include <set>

class QMenu;

namespace varnholt {

/// Tile height in points.
inline constexpr int kToolbarTileHeight = 51;
/// Dropdown width in points.
inline constexpr int kToolbarDropdownWidth = 11;
/// Caption size in points, and the least fraction of it a long caption shrinks to
/// before it is cut.
inline constexpr qreal kTileCaptionSize = 10.5;
inline constexpr qreal kTileCaptionMinimumScale = 0.86;

/// The tile width for a glyph name (1-point insets included); 55 for any name not listed.
qreal tileWidth(const QString& glyph);

/// A tile is lit when its command is in force or the left button (0) uses it.
bool tileLit(bool active, const std::set<int>& buttons);

/// The hover key of a dropdown titled `title`: "Связь · меню".
QString dropdownHoverKey(const QString& title);

/// The caption font at its full size.
QFont tileCaptionFont();

/// A caption fitted into `width` points: shrunk down to 0.86 of its size, then cut.
struct TileCaption {
    QString text;
    qreal scale = 1.0;
    friend bool operator==(const TileCaption&, const TileCaption&) = default;
};
TileCaption fitTileCaption(const QString& title, qreal width);

/// The hover key of the control under the pointer, shared by every control of the bar.
class DICOMToolbarHover final : public QObject {
    Q_OBJECT

public:
    explicit DICOMToolbarHover(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<QString>& key() const { return key_; }
    /// The pointer entered the control with `key`.
    void enter(const QString& key);
    /// The pointer left the control with `key`: the value clears only if it still holds
    /// that key (another control's entry may already have been recorded).
    void leave(const QString& key);

signals:
    void changed();

private:
    void set(std::optional<QString> key);
    std::optional<QString> key_;
};

class DICOMToolbarTile final : public QAbstractButton {
    Q_OBJECT

public:
    DICOMToolbarTile(QString glyph, QString title, QString help, DICOMToolbarHover* hover, QWidget* parent = nullptr);

    const QString& glyph() const { return glyph_; }
    const QString& title() const { return title_; }
    const QString& help() const { return help_; }
    const std::set<int>& buttons() const { return buttons_; }
    bool lit() const { return tileLit(active_, buttons_); }

    void setGlyph(const QString& glyph);
    void setTexts(const QString& title, const QString& help);
    void setState(bool active, std::set<int> buttons);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override {}  // the lit state follows the model, never a click

private:
    void refreshAccessibility();

    QString glyph_;
    QString title_;
    QString help_;
    bool active_ = false;
    std::set<int> buttons_;
    DICOMToolbarHover* hover_;
};

class DICOMToolbarDropdown final : public QToolButton {
    Q_OBJECT

public:
    /// `fill` adds the menu's items; it runs every time the menu is about to open.
    DICOMToolbarDropdown(QString title, std::function<void(QMenu&)> fill, DICOMToolbarHover* hover,
                         QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    QString hoverKey() const { return dropdownHoverKey(title_); }
    void setTitle(const QString& title);
    /// Builds the menu's items now, as opening it would.
    void rebuildMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title_;
    std::function<void(QMenu&)> fill_;
    DICOMToolbarHover* hover_;
};

/// The thin divider between groups of the bar.
QWidget* makeToolbarSeparator(QWidget* parent);

/// A tile joined to its dropdown, with no gap between them.
QWidget* makeToolbarSplit(DICOMToolbarTile* tile, DICOMToolbarDropdown* dropdown, QWidget* parent);

}  // namespace varnholt
