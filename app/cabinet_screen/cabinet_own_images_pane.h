#pragma once
// The right pane while the account's own images are shown: its title, the buttons of the
// signed-in patient's own web chart and the file block, filtered by the column's search text.
#include <QWidget>

namespace varnholt {

class CabinetEntryColumn;
class CabinetFileBlock;
class CabinetScreenModel;
class LantrelLinks;

class CabinetOwnImagesPane final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 14;

    CabinetOwnImagesPane(CabinetScreenModel& model, const CabinetEntryColumn& column, QWidget* parent = nullptr);

    CabinetFileBlock* fileBlock() const { return fileBlock_; }
    LantrelLinks* lantrelLinks() const { return lantrelLinks_; }

private:
    LantrelLinks* lantrelLinks_;
    CabinetFileBlock* fileBlock_;
};

}  // namespace varnholt
