#pragma once
// The aim of the intervention in the new-case form: a multi-line field on the theme's
// input ground with its prompt, two lines tall when empty and growing with its text up
// to four lines, scrolling beyond them.
#include "theme/plain_text_editor.h"
#include "theme/surface_animator.h"

namespace varnholt {

class GoalField final : public PlainTextEditor {
    Q_OBJECT

public:
    explicit GoalField(const QString& prompt, QWidget* parent = nullptr);

    /// The lines the field is tall now (2 … 4).
    int shownLines() const { return lines_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshSurface(int durationMs);
    void refreshLines();

    SurfaceAnimator animator_;
    int lines_ = 2;
};

}  // namespace varnholt
