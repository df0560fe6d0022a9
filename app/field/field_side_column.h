#pragma once
// The frame of the field's right column: a fixed width on pine, scrolling vertically, its
// content at the top padded 14 on every side.
#include <QScrollArea>

namespace varnholt {

class FieldSideColumn final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kPadding = 14;

    /// Takes `content` over; the column is `width` points wide.
    FieldSideColumn(QWidget* content, int width, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

}  // namespace varnholt
