#pragma once
// The file block of an image list (the account's own or a chart patient's): the server's
// limit, the count of the files shown, the button that opens the DICOM candidates, one row
// per file and a divider. Its parts join the stack it is placed in; it draws nothing while
// the workspace holds no image list. Every click is one receive() of the workspace.
#include <QWidget>
#include <vector>

#include "cabinet/cabinet_records.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CabinetEntryColumn;
class CabinetPlainButton;
class CabinetScreenModel;
class CorvasseButton;

class CabinetFileBlock final : public QWidget {
    Q_OBJECT

public:
    /// `column` gives the search text, which filters the account's own images only.
    CabinetFileBlock(CabinetScreenModel& model, const CabinetEntryColumn& column, int spacing,
                     QWidget* parent = nullptr);

    /// "Сервер ограничил выдачу…", or nothing.
    QLabel* limitLine() const { return limit_; }
    /// "Доступных файлов · N", or nothing without an image list.
    QLabel* countLine() const { return count_; }
    /// "Открыть в DICOM · N", or nothing without a candidate.
    CorvasseButton* dicomButton() const { return dicom_; }
    const std::vector<CabinetPlainButton*>& fileRows() const { return rows_; }

private:
    void rebuild();
    CabinetPlainButton* makeRow(const CabinetFile& file);

    CabinetScreenModel& model_;
    const CabinetEntryColumn& column_;
    QVBoxLayout* stack_;
    QLabel* limit_ = nullptr;
    QLabel* count_ = nullptr;
    CorvasseButton* dicom_ = nullptr;
    std::vector<CabinetPlainButton*> rows_;
};

}  // namespace varnholt
