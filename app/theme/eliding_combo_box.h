#pragma once
// A combo box whose closed box may be narrower than its current entry: the entry is cut
// at the end with "…" and the whole of it is then the tooltip. The open list shows every
// entry whole. It takes the width it is given, in the subheadline font, and turns the
// wheel only while focused.
#include <QComboBox>

namespace varnholt {

class ElidingComboBox final : public QComboBox {
    Q_OBJECT

public:
    /// `title` names the picker for accessibility.
    explicit ElidingComboBox(const QString& title, QWidget* parent = nullptr);

    /// The current entry as the closed box shows it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshToolTip();
};

}  // namespace varnholt
