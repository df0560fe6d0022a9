#pragma once
// The row under the atlas scene: one tile per direction in their order, the current one
// lit (a click on it changes nothing, a click on another turns the camera), and the
// switch of the structure card.
#include <QWidget>

#include <array>

#include "atlas/atlas_projection.h"

class QCheckBox;

namespace varnholt {

class ActionIcon;
class AtlasWorkspace;

class AtlasViewRow final : public QWidget {
    Q_OBJECT

public:
    /// The row over `atlas`, which must outlive it.
    explicit AtlasViewRow(AtlasWorkspace& atlas, QWidget* parent = nullptr);

    /// The tile of `projection`.
    ActionIcon* tile(AtlasProjection projection) const;
    QCheckBox* labelsSwitch() const { return labels_; }

private:
    void refresh();

    AtlasWorkspace& atlas_;
    std::array<ActionIcon*, kAllAtlasProjections.size()> tiles_{};
    QCheckBox* labels_ = nullptr;
};

}  // namespace varnholt
