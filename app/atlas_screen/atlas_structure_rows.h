#pragma once
// The structure list of the atlas screen: one row per mesh of AtlasWorkspace::filtered(),
// in an item model that follows the search text and the selection, and a delegate that
// paints each row when it comes into view: the cube symbol, the mesh's name, its label's
// Latin text (orange without a TA2 term) and its identifiers, on a rounded ground lit for
// the selected mesh.
#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace varnholt {

class AtlasWorkspace;
struct AnatomyMesh;

class AtlasStructureRows final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        meshIDRole = Qt::UserRole + 1,  ///< QString
        latinRole,                      ///< QString: the label's Latin text, or the fallback's
        latinColourRole,                ///< QColor: secondary with a TA2 term, orange otherwise
        identifiersRole,                ///< QString: concept id · side
        selectedRole,                   ///< bool
    };

    /// Rows over `atlas`, which must outlive the model.
    explicit AtlasStructureRows(AtlasWorkspace& atlas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    /// The name (display), the three lines (tooltip, accessible text) and the roles above.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refill();

    AtlasWorkspace& atlas_;
    std::vector<const AnatomyMesh*> meshes_;
};

class AtlasStructureDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace varnholt
