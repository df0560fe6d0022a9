#pragma once
// The term list of the atlas screen: one row per term of AtlasWorkspace::terms(), in an
// item model that follows the search text, and a delegate that paints each row when it
// comes into view: the Latin term, its English name and where TA2 prints it. The rows are
// not interactive.
#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace varnholt {

class AtlasWorkspace;
struct AnatomyTerm;

class AtlasTermRows final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        englishRole = Qt::UserRole + 1,  ///< QString
        referenceRole,                   ///< QString: "<id> · часть <part>, стр. <page>"
    };

    /// Rows over `atlas`, which must outlive the model.
    explicit AtlasTermRows(AtlasWorkspace& atlas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    /// The Latin term (display), the three lines (tooltip, accessible text) and the roles above.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refill();

    AtlasWorkspace& atlas_;
    std::vector<const AnatomyTerm*> terms_;
};

class AtlasTermDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace varnholt
