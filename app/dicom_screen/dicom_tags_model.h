#pragma once
// The rows of the tags sheet: one per listed attribute, the tag "(gggg,eeee)" in column 0
// and the value as plain text in column 1. The search narrows the rows at once.
#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <vector>

#include "dicom/dicom_document.h"

namespace varnholt {

class DICOMTagsModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    DICOMTagsModel(DICOMDocumentRef document, QObject* parent = nullptr);

    const QString& search() const { return search_; }
    void setSearch(const QString& search);
    /// The keys listed, in display order.
    const std::vector<std::string>& keys() const { return keys_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// The value column can be opened read-only, so that part of a value can be selected.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    DICOMDocumentRef document_;
    QString search_;
    std::vector<std::string> keys_;
};

}  // namespace varnholt
