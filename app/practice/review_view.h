#pragma once
// The screen of the review section: how far the session has come, the video bookmarks
// and the session's journal entries, newest first. From here the journal is exported as
// JSON, a bookmark leads back to its moment in the operating room, and a fresh session
// is started there.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace varnholt {

class CorvasseButton;
class JournalList;
class PracticeModel;

class ReviewView final : public QWidget {
    Q_OBJECT

public:
    /// The name the export dialog proposes.
    static QString exportFileName();

    /// `model` must outlive the view.
    explicit ReviewView(PracticeModel* model, QWidget* parent = nullptr);

    /// True while the export dialog is shown.
    bool exporting() const { return exporting_; }

    /// Shows the export dialog; the journal is written to the chosen file when the user
    /// confirms. A failed write is reported in the model's status ("Экспорт: …").
    void exportJournal();
    /// Opens the operating room at `seconds` of the recording.
    void openBookmark(double seconds);
    /// Starts a fresh session (or patient rehearsal) and opens the operating room.
    void openOperatingRoom();

    JournalList* list() const { return list_; }
    QString summary() const;

private:
    void refresh();

    PracticeModel* model_;
    QLabel* summary_;
    JournalList* list_;
    bool exporting_ = false;
};

}  // namespace varnholt
