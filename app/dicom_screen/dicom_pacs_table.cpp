/*
 * Presents one page of search results as a read-only Qt table, for studies or for series. The kind
 * and the hidden flag together pick the column set, and the headers, the column count, the cell
 * texts and the widths all follow from that choice. A page enters through show(), which resets the
 * model, and the view then reads it back through data() and headerData(). Selections are
 * translated between row numbers and ids by idAt() and rowOf().
 */
#include "dicom_screen/dicom_pacs_table.h"

#include <QHeaderView>
#include <QTableView>

#include "dicom_screen/dicom_pacs_state.h"

namespace varnholt {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

/// The row fields of the columns shown with patient data, in column order.
std::vector<const std::string QIDORow::*> fieldsOf(DICOMPACSTableKind kind) {
    // The order and number of these fields must match the visible columns of pacsColumns, because
    // text() uses the column number as an index into this list.
    if (kind == DICOMPACSTableKind::studies)
        return {&QIDORow::name,     &QIDORow::patientID, &QIDORow::date,
                &QIDORow::modality, &QIDORow::accession, &QIDORow::title};
    return {&QIDORow::number, &QIDORow::modality, &QIDORow::title, &QIDORow::count, &QIDORow::id};
}

}  // namespace

std::vector<DICOMPACSColumn> pacsColumns(DICOMPACSTableKind kind, bool hidden) {
    // Both kinds share this set while data are hidden, and text() relies on its order: number,
    // modality, count.
    if (hidden)
        return {{QStringLiteral("№ в выдаче"), {}, {}},
                {QStringLiteral("Метод"), {}, {}},
                {QStringLiteral("Объектов"), {}, {}}};
    if (kind == DICOMPACSTableKind::studies)
        return {{QStringLiteral("Пациент"), {}, {}},
                {QStringLiteral("ID"), 68, 90},
                {QStringLiteral("Дата"), 85, 92},
                {QStringLiteral("Метод"), 60, 70},
                {QStringLiteral("№ направления"), 100, 120},
                {QStringLiteral("Описание"), {}, {}}};
    return {{QStringLiteral("№"), 50, 58},
            {QStringLiteral("Метод"), 70, 78},
            {QStringLiteral("Описание серии"), {}, {}},
            {QStringLiteral("Объектов"), 80, 90},
            {QStringLiteral("Series Instance UID"), {}, {}}};
}

DICOMPACSTableModel::DICOMPACSTableModel(DICOMPACSTableKind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind) {}

void DICOMPACSTableModel::show(const QIDOPage& page, const std::vector<int>& pages, bool hidden) {
    // A reset makes attached views drop their selection, so an unchanged page must not cause one.
    if (page == page_ && pages == pages_ && hidden == hidden_) return;
    // The flag changes the number of columns as well as the texts, so page, stack and flag are
    // swapped inside a single reset.
    beginResetModel();
    page_ = page;
    pages_ = pages;
    hidden_ = hidden;
    endResetModel();
}

std::optional<std::string> DICOMPACSTableModel::idAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return page_.rows[std::size_t(row)].id;
}

std::optional<int> DICOMPACSTableModel::rowOf(const std::optional<std::string>& id) const {
    if (!id) return std::nullopt;
    // The first match wins, and an id that is not on this page gives no row.
    for (std::size_t i = 0; i < page_.rows.size(); ++i)
        if (page_.rows[i].id == *id) return int(i);
    return std::nullopt;
}

QString DICOMPACSTableModel::text(int row, int column) const {
    // The checks guard the unchecked indexing below.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    const QIDORow& shown = page_.rows[std::size_t(row)];
    if (hidden_) {
        // On the second page of a search, with the stack {0, 50}, the first row shows 51.
        if (column == 0) return QString::number(runningNumber(page_, pages_, shown.id));
        return fromUtf8(column == 1 ? shown.modality : shown.count);
    }
    return fromUtf8(shown.*fieldsOf(kind_)[std::size_t(column)]);
}

int DICOMPACSTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(page_.rows.size());
}

int DICOMPACSTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(pacsColumns(kind_, hidden_).size());
}

QVariant DICOMPACSTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Display text is the only role served, so hiding patient data needs handling in text() alone.
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    return {};
}

QVariant DICOMPACSTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto columns = pacsColumns(kind_, hidden_);
    if (section < 0 || section >= int(columns.size())) return {};
    return columns[std::size_t(section)].title;
}

void layOutPACSColumns(QTableView* view, DICOMPACSTableKind kind, bool hidden) {
    QHeaderView* header = view->horizontalHeader();
    const auto columns = pacsColumns(kind, hidden);
    for (int i = 0; i < int(columns.size()); ++i) {
        const DICOMPACSColumn& column = columns[std::size_t(i)];
        // Columns without an ideal width share the space left over. The header must already have
        // these sections, so the model has to show the same kind and hidden flag before this call,
        // and a change of the flag needs a new call.
        if (column.idealWidth) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, *column.idealWidth);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
}

}  // namespace varnholt
