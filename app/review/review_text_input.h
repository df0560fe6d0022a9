#pragma once
// The review's multi-line text field: the title as placeholder, the theme's bordered field
// ground, two lines high when empty, growing with its text up to five lines and scrolling
// beyond them, at most `limit` user-visible characters. Tab moves the focus on.
#include "theme/plain_text_editor.h"
#include <QString>

#include "theme/input_surface.h"
#include "theme/surface_animator.h"

namespace varnholt {

class ReviewTextInput final : public PlainTextEditor {
    Q_OBJECT

public:
    ReviewTextInput(const QString& title, int limit, QWidget* parent = nullptr);

    /// Shows `text` unless the field already holds it, so that an unchanged value never
    /// moves the cursor of the doctor typing; the cursor keeps its place when it does.
    void showText(const QString& text);
    /// The lines the field is tall now (2 … 5).
    int shownLines() const { return lines_; }

signals:
    /// The doctor changed the text (already cut to the limit); showText() never announces.
    void edited(const QString& text);

public:
    InputSurfaceState surfaceState() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshSurface(int durationMs);
    void refreshLines();
    /// The lines the text takes at the viewport's width, counted up to `most`.
    int wrappedLines(int most) const;

    SurfaceAnimator animator_;
    int lines_ = 2;
    bool showing_ = false;
};

}  // namespace varnholt
