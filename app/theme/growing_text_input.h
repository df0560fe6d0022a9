#pragma once
// A multi-line plain-text field on the theme's input ground: its prompt as placeholder,
// `fewest` lines tall when empty, growing with its text (wrapped lines counted) up to
// `most` lines and scrolling beyond them. Tab moves the focus on.
#include <QString>

#include "theme/input_surface.h"
#include "theme/plain_text_editor.h"
#include "theme/surface_animator.h"

namespace varnholt {

class GrowingTextInput : public PlainTextEditor {
    Q_OBJECT

public:
    GrowingTextInput(const QString& prompt, int fewest, int most, QWidget* parent = nullptr);

    /// The lines the field is tall now (fewest … most).
    int shownLines() const { return lines_; }

    InputSurfaceState surfaceState() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshSurface(int durationMs);
    void refreshLines();
    /// The lines the text takes at the viewport's width, counted up to `most_`.
    int wrappedLines() const;

    int fewest_;
    int most_;
    SurfaceAnimator animator_;
    int lines_;
};

}  // namespace varnholt
