#pragma once
// The sheet "DICOM-теги": the top-level attributes of one document, sorted by tag, with a
// search on tag or value. It only shows; a value can be selected and copied (Ctrl+C
// copies the values of the selected rows, a double click opens a value read-only for
// selecting part of it).
#include <QDialog>

#include "dicom/dicom_document.h"

class QLineEdit;
class QTableView;

namespace varnholt {

class DICOMTagsModel;

class DICOMTagsView final : public QDialog {
    Q_OBJECT

public:
    /// The sheet over `parent`'s window for `document`; the search starts empty.
    DICOMTagsView(DICOMDocumentRef document, QWidget* parent);

    QLineEdit* searchField() const { return search_; }
    QTableView* list() const { return list_; }
    DICOMTagsModel* model() const { return model_; }

protected:
    /// Copy in the list copies the selected rows' values, whichever window is active.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copySelection();

    DICOMTagsModel* model_;
    QLineEdit* search_;
    QTableView* list_;
};

}  // namespace varnholt
