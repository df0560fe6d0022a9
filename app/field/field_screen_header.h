#pragma once
// The header of the field screen on the pine ground: the program's mark, the title
// ("Предоперационное поле", or "Поле" where that does not fit), the tool row in a
// horizontal scroll area at the trailing side, and "К снимкам" (also Escape); a divider
// along the bottom. The tool row holds a button for each companion view the screen
// offers, then the field's own tools: the simulator menu, "Экран" and "Только поле". The
// header only reports what was chosen; the screen tells it which companion is shown and
// what to offer around it.
#include <QLabel>
#include <QWidget>

#include <map>
#include <optional>

#include "field/field_companion.h"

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
    explicit FieldScreenHeader(QWidget* parent = nullptr);

    FieldScreenTitle* title() const { return title_; }
    QScrollArea* toolArea() const { return toolArea_; }
    CorvasseButton* simulatorButton() const { return simulator_; }
    QMenu* simulatorMenu() const { return simulatorMenu_; }
    CorvasseButton* fullScreenButton() const { return fullScreen_; }
    CorvasseButton* fieldOnlyButton() const { return fieldOnly_; }
    CorvasseButton* backButton() const { return back_; }
    /// The button of `companion`; null for one the header does not offer.
    CorvasseButton* companionButton(FieldCompanion companion) const;

    /// Shows the companion buttons for `shown` and offers the field's tools in the width
    /// `chrome` gives. The button leading back from a shown companion is kept in sight
    /// in a row that holds more than it shows.
    void present(std::optional<FieldCompanion> shown, const FieldScreenChrome& chrome);

signals:
    void companionChosen(FieldCompanion companion);
    void lessonChosen(FieldSimulatorLesson lesson);
    void fullScreenChosen();
    void fieldOnlyChosen();
    void backChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildToolRow();
    void keepWayBackInSight();
    CorvasseButton* addCompanionButton(FieldCompanion companion, QWidget* row);

    FieldScreenTitle* title_ = nullptr;
    QScrollArea* toolArea_ = nullptr;
    CorvasseButton* simulator_ = nullptr;
    QMenu* simulatorMenu_ = nullptr;
    CorvasseButton* fullScreen_ = nullptr;
    CorvasseButton* fieldOnly_ = nullptr;
    CorvasseButton* back_ = nullptr;
    std::map<FieldCompanion, CorvasseButton*> companions_;
    /// The button leading back from the shown companion; null when none leads back.
    CorvasseButton* wayBack_ = nullptr;
};

}  // namespace varnholt
