#pragma once
// The header of the field screen on the pine ground: the program's mark, the title
// ("Предоперационное поле", or "Поле" where that does not fit), the tool row in a
// horizontal scroll area at most 730 wide at the trailing side, and "К снимкам" (also
// Escape); a divider along the bottom. The header only reports what was chosen.
#include <QLabel>
#include <QWidget>

class QMenu;
class QScrollArea;

namespace varnholt {

class CorvasseButton;

/// The simulator lesson the field screen leaves for.
enum class FieldSimulatorLesson {
    mriCase,   ///< "Случай по МРТ · открыть серию заново"
    practice,  ///< "Готовый пример и тренировка"
};

/// The title: the long text in the bold title-2 font at its full width when the label is
/// that wide, else the short one in the headline font.
class FieldScreenTitle final : public QLabel {
    Q_OBJECT

public:
    explicit FieldScreenTitle(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose();
};

class FieldScreenHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kToolAreaWidth = 730;

    explicit FieldScreenHeader(QWidget* parent = nullptr);

    FieldScreenTitle* title() const { return title_; }
    QScrollArea* toolArea() const { return toolArea_; }
    CorvasseButton* simulatorButton() const { return simulator_; }
    QMenu* simulatorMenu() const { return simulatorMenu_; }
    CorvasseButton* fullScreenButton() const { return fullScreen_; }
    CorvasseButton* fieldOnlyButton() const { return fieldOnly_; }
    CorvasseButton* backButton() const { return back_; }

signals:
    void lessonChosen(FieldSimulatorLesson lesson);
    void fullScreenChosen();
    void fieldOnlyChosen();
    void backChosen();

private:
    QWidget* buildToolRow();

    FieldScreenTitle* title_ = nullptr;
    QScrollArea* toolArea_ = nullptr;
    CorvasseButton* simulator_ = nullptr;
    QMenu* simulatorMenu_ = nullptr;
    CorvasseButton* fullScreen_ = nullptr;
    CorvasseButton* fieldOnly_ = nullptr;
    CorvasseButton* back_ = nullptr;
};

}  // namespace varnholt
