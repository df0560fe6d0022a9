#pragma once
// The debrief editor of the case screen: the text of a new debrief, the toggle
// "В разборе отмечена ошибка системы" and the tiles "Сохранить разбор" and
// "Черновик обучения", both inactive while the text is empty (a text of spaces is not
// empty). There is one per screen: it moves into whichever version panel is open, so
// its text and toggle carry over from one version to the next. It only reports which
// tile was pressed; the versions view acts on it.
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

namespace varnholt {

class ActionIcon;

class DebriefEditor final : public QWidget {
    Q_OBJECT

public:
    explicit DebriefEditor(QWidget* parent = nullptr);

    /// The text as typed.
    QString comment() const;
    /// Empties the text; the toggle keeps its value.
    void clearComment();
    bool systemError() const;

    QPlainTextEdit* editor() const { return editor_; }
    QCheckBox* systemErrorToggle() const { return toggle_; }
    ActionIcon* saveTile() const { return save_; }
    ActionIcon* draftTile() const { return draft_; }

signals:
    void saveRequested();
    void draftRequested();

private:
    void refreshTiles();

    QPlainTextEdit* editor_;
    QCheckBox* toggle_;
    ActionIcon* save_;
    ActionIcon* draft_;
};

}  // namespace varnholt
