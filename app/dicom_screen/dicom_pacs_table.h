#pragma once
// One results table of the PACS search sheet: the page shown as rows of plain text (the
// texts come from the server and are never read as markup). With patient data shown a
// study or series table of its own columns; with them hidden three columns only: the
// running number in the answer, the modality and the number of objects.
#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "net/qido_query.h"

class QTableView;

namespace varnholt {

enum class DICOMPACSTableKind { studies, series };

/// One column: its title, the text of a row, and its width (none: it takes what is left).
struct DICOMPACSColumn {
    QString title;
    std::optional<int> minimumWidth;
    std::optional<int> idealWidth;
};

/// The columns of a table of `kind`; the hidden-data columns when `hidden`.
std::vector<DICOMPACSColumn> pacsColumns(DICOMPACSTableKind kind, bool hidden);

class DICOMPACSTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    DICOMPACSTableModel(DICOMPACSTableKind kind, QObject* parent);

    /// Shows `page`, whose offset stack is `pages`; `hidden` picks the hidden-data columns.
    /// Resets the model only when something shown changes.
    void show(const QIDOPage& page, const std::vector<int>& pages, bool hidden);
    DICOMPACSTableKind kind() const { return kind_; }
    bool hidden() const { return hidden_; }

    /// The id of a row, and the row of an id.
    std::optional<std::string> idAt(int row) const;
    std::optional<int> rowOf(const std::optional<std::string>& id) const;
    /// The text of a cell as drawn.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DICOMPACSTableKind kind_;
    QIDOPage page_;
    std::vector<int> pages_{0};
    bool hidden_ = false;
};

/// Sets the widths of `view`'s columns from the table of `kind`.
void layOutPACSColumns(QTableView* view, DICOMPACSTableKind kind, bool hidden);

}  // namespace varnholt
