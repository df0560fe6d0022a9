#pragma once
// The review's multi-line text field: the theme's growing field with the title as
// placeholder, two lines high when empty and up to five lines, at most `limit`
// user-visible characters.
#include <QString>

#include "theme/growing_text_input.h"

namespace varnholt {

class ReviewTextInput final : public GrowingTextInput {
    Q_OBJECT

public:
    ReviewTextInput(const QString& title, int limit, QWidget* parent = nullptr);

    /// Shows `text` unless the field already holds it, so that an unchanged value never
    /// moves the cursor of the doctor typing; the cursor keeps its place when it does.
    void showText(const QString& text);

signals:
    /// The doctor changed the text (already cut to the limit); showText() never announces.
    void edited(const QString& text);

private:
    bool showing_ = false;
};

}  // namespace varnholt
