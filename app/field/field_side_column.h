#pragma once
// The frame of the field's right column: a fixed width on pine, scrolling vertically, its
// content at the top with the padding the content does not bring itself.
#include <QScrollArea>

namespace varnholt {

class FieldSideColumn final : public QScrollArea {
    Q_OBJECT

public:
    /// Takes `content` over; the column is `width` points wide and pads its content by
    /// `padding` on every side.
    FieldSideColumn(QWidget* content, int width, int padding, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

}  // namespace varnholt
