/*
 * Serves one document's attributes as a table of key labels and values. Only the keys that pass
 * the search are kept, row n being keys_[n]; values are looked up in the document when a cell is
 * asked for.
 */
#include "dicom_screen/dicom_tags_model.h"

#include "dicom_screen/dicom_tag_filter.h"
#include "platform/utf8_text.h"

namespace varnholt {

// The keys are read through document_, as the parameter is empty after the move; the document must
// not be null.
DICOMTagsModel::DICOMTagsModel(DICOMDocumentRef document, QObject* parent)
    : QAbstractTableModel(parent), document_(std::move(document)), keys_(tagKeys(document_->tags, search_)) {}

void DICOMTagsModel::setSearch(const QString& search) {
    // A reset makes views drop their selection, so an unchanged search does nothing.
    if (search == search_) return;
    beginResetModel();
    search_ = search;
    keys_ = tagKeys(document_->tags, search_);
    endResetModel();
}

int DICOMTagsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

int DICOMTagsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant DICOMTagsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::string& key = keys_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == 0) return tagLabel(key);
        const auto value = document_->tags.find(key);
        return value ? platform::utf8Text(*value) : QString();
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    return {};
}

Qt::ItemFlags DICOMTagsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Lets a view open an editor on the value, which data() fills through the edit role.
    if (index.column() == 1) flags |= Qt::ItemIsEditable;
    return flags;
}

}  // namespace varnholt
