#pragma once
// The PACS search sheet: a DICOMweb server's studies found by a small form (QIDO-RS),
// paged, the series of one study listed, and the chosen study or series handed to the
// viewer's download (WADO-RS) with the identifiers it must bring.
//
// Everything it shows lives in one DICOMPACSState, created empty when the sheet opens and
// dropped when it closes; nothing is written anywhere. A search runs on a worker with a
// copy of the form; its answer comes back to the UI thread only while the sheet exists
// and is applied only while its ticket is current. Closing the sheet cancels the search
// and waits for nothing. While the viewer hides patient data the inputs are masked and
// the tables show only the running number, the modality and the number of objects.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "dicom_screen/dicom_pacs_state.h"
#include "platform/tasks/task_handle.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace varnholt {

class CorvasseButton;
class DICOMPACSTableModel;
class DICOMWorkspace;

class DICOMPACSSheet final : public QDialog {
    Q_OBJECT

public:
    /// The sheet over `workspace`, which must outlive it.
    DICOMPACSSheet(DICOMWorkspace* workspace, QWidget* parent);
    ~DICOMPACSSheet() override;

    const DICOMPACSState& state() const { return state_; }

    /// Starts a search of the studies (no study) or of a study's series, showing the page
    /// at the last offset of `pages`.
    void search(std::optional<std::string> study, std::vector<int> pages);
    /// Hands the selected study (no series) or series to the viewer and closes.
    void retrieve(const std::optional<std::string>& series);
    /// Stops the running search; its answer will change nothing.
    void cancel();

    // Parts of the sheet, for tests.
    QLineEdit* serverInput() const { return server_; }
    QLineEdit* patientNameInput() const { return patientName_; }
    QLineEdit* patientIDInput() const { return patientID_; }
    QLineEdit* accessionInput() const { return accession_; }
    QLineEdit* modalityInput() const { return modality_; }
    QLineEdit* startInput() const { return start_; }
    QLineEdit* endInput() const { return end_; }
    CorvasseButton* searchButton() const { return searchButton_; }
    CorvasseButton* cancelButton() const { return cancelButton_; }
    CorvasseButton* closeButton() const { return closeButton_; }
    CorvasseButton* resetButton() const { return resetButton_; }
    CorvasseButton* findSeriesButton() const { return findSeries_; }
    CorvasseButton* openStudyButton() const { return openStudy_; }
    CorvasseButton* openSeriesButton() const { return openSeries_; }
    CorvasseButton* studyBackButton() const { return studyBack_; }
    CorvasseButton* studyNextButton() const { return studyNext_; }
    CorvasseButton* seriesBackButton() const { return seriesBack_; }
    CorvasseButton* seriesNextButton() const { return seriesNext_; }
    QLabel* studyRange() const { return studyRange_; }
    QLabel* seriesRange() const { return seriesRange_; }
    QLabel* statusText() const { return status_; }
    QLabel* hiddenNote() const { return hiddenNote_; }
    QTableView* studyTable() const { return studyTable_; }
    QTableView* seriesTable() const { return seriesTable_; }
    DICOMPACSTableModel* studyModel() const { return studyModel_; }
    DICOMPACSTableModel* seriesModel() const { return seriesModel_; }

    void done(int result) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFilters();
    QWidget* buildStatus();
    QWidget* pageBar(const QString& title, QLabel*& range, CorvasseButton*& back, CorvasseButton*& next);
    QTableView* buildTable(DICOMPACSTableModel* model, int minimumHeight);
    /// One filter input, masked while patient data are hidden.
    QLineEdit* field(const QString& title);

    /// The form as the inputs hold it.
    QIDOQuery typedQuery() const;
    /// An edit of the form (typing, or resetting the filters).
    void edit(QIDOQuery query);
    void tableSelected(QTableView* table);
    /// Shows the state: texts, rows, selections and what may be pressed.
    void refresh();

    DICOMWorkspace* workspace_;
    DICOMPACSState state_;
    platform::TaskHandle request_;
    bool refreshing_ = false;

    QLineEdit *server_ = nullptr, *patientName_ = nullptr, *patientID_ = nullptr, *accession_ = nullptr,
              *modality_ = nullptr, *start_ = nullptr, *end_ = nullptr;
    std::vector<QLineEdit*> masked_;
    CorvasseButton *closeButton_ = nullptr, *searchButton_ = nullptr, *cancelButton_ = nullptr, *resetButton_ = nullptr,
                   *findSeries_ = nullptr, *openStudy_ = nullptr, *openSeries_ = nullptr, *studyBack_ = nullptr,
                   *studyNext_ = nullptr, *seriesBack_ = nullptr, *seriesNext_ = nullptr;
    QProgressBar* searching_ = nullptr;
    QLabel *statusIcon_ = nullptr, *status_ = nullptr, *hiddenNote_ = nullptr, *studyRange_ = nullptr,
           *seriesRange_ = nullptr;
    QTableView *studyTable_ = nullptr, *seriesTable_ = nullptr;
    DICOMPACSTableModel *studyModel_ = nullptr, *seriesModel_ = nullptr;
};

}  // namespace varnholt
