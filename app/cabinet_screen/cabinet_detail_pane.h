#pragma once
// The right pane for a chosen cabinet entry: its title and subtitle, the box that links it
// to the selected case, the pain maps of a grant, and, once its detail has loaded, the chart
// patient's images and web chart buttons (made anew with every detail, so they follow its
// patient number), the attached files (together and one by one) and the detail's titled
// rows. Made anew for
// every chosen entry; the part under the link box follows the detail and the image list.
#include <QWidget>
#include <vector>

#include "cabinet/cabinet_records.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CabinetEntryColumn;
class CabinetFileBlock;
class CabinetLinkBox;
class CabinetScreenModel;
class CabinetWorkspaceView;
class CorvasseButton;
class LantrelLinks;
class OmbriskPainMap;

class CabinetDetailPane final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 15;

    CabinetDetailPane(CabinetScreenModel& model, CabinetWorkspaceView& screen, const CabinetEntryColumn& column,
                      CabinetEntry entry, QWidget* parent = nullptr);

    CabinetLinkBox* linkBox() const { return linkBox_; }
    /// The pain maps of an entry with a grant, or nothing.
    OmbriskPainMap* painMap() const { return painMap_; }
    // Each is null while it is not shown.
    CorvasseButton* patientImagesButton() const { return patientImages_; }
    CabinetFileBlock* fileBlock() const { return fileBlock_; }
    LantrelLinks* lantrelLinks() const { return lantrelLinks_; }
    CorvasseButton* seriesButton() const { return series_; }
    const std::vector<CorvasseButton*>& fileButtons() const { return files_; }
    /// The title and the text of each row, in order.
    const std::vector<std::pair<QLabel*, QLabel*>>& rows() const { return rows_; }

private:
    void rebuildDetail();

    CabinetScreenModel& model_;
    const CabinetEntryColumn& column_;
    CabinetLinkBox* linkBox_;
    OmbriskPainMap* painMap_ = nullptr;
    QVBoxLayout* detail_;
    CorvasseButton* patientImages_ = nullptr;
    CabinetFileBlock* fileBlock_ = nullptr;
    LantrelLinks* lantrelLinks_ = nullptr;
    CorvasseButton* series_ = nullptr;
    std::vector<CorvasseButton*> files_;
    std::vector<std::pair<QLabel*, QLabel*>> rows_;
};

}  // namespace varnholt
