#pragma once
// The frame of the field's right column: a fixed width on pine, its content at the top
// with the padding the content does not bring itself, scrolling vertically, and above it
// the lines pinned there, which stay in view however far the content is scrolled. A pinned
// line that comes or goes scrolls the content by its height where the content can scroll,
// so that what is under the pointer stays where it was.
#include <QWidget>

class QScrollArea;

namespace varnholt {

class FieldSideColumn final : public QWidget {
    Q_OBJECT

public:
    /// Takes `content` (and `pinned`, if given) over; the column is `width` points wide and
    /// pads its content by `padding` on every side.
    FieldSideColumn(QWidget* content, int width, int padding, QWidget* parent = nullptr, QWidget* pinned = nullptr);

    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    QWidget* content_;
    QScrollArea* scroll_;
};

}  // namespace varnholt
