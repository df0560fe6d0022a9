#pragma once
// The study list: a sheet with every loaded series of the open studies, one row each,
// narrowed by a search text, to show a series in the active pane or to open the teaching
// study that comes with the program.
//
// The rows are the workspace's filteredSeries and the search field edits the workspace's
// query, so the list follows the workspace while it is shown (an import that finishes
// meanwhile shows up). Choosing a row, the teaching-study button, "Закрыть" or any other way
// of closing the sheet clears the query, so the next opening starts unfiltered.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace varnholt {

class DICOMWorkspace;
class DICOMStudyListModel;

class DICOMStudyList final : public QDialog {
    Q_OBJECT

public:
    /// The list over `workspace`, which must outlive it.
    explicit DICOMStudyList(DICOMWorkspace* workspace, QWidget* parent = nullptr);
    ~DICOMStudyList() override;

    // Parts of the sheet, for tests and accessibility.
    QLineEdit* searchField() const { return search_; }
    QTableView* table() const { return table_; }
    QLabel* emptyNote() const { return empty_; }
    QLabel* countCaption() const { return count_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* lessonButton() const { return lesson_; }

    /// Shows the row's series in the active pane at its middle slice and closes the sheet.
    void choose(int row);
    /// Starts opening the teaching study and closes the sheet at once.
    void openLesson();

    void done(int result) override;

private:
    void refresh();

    DICOMWorkspace* workspace_;
    DICOMStudyListModel* model_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* lesson_ = nullptr;
};

}  // namespace varnholt
