#pragma once
// One pain record of the history: its description (score, dates, posture, place, map
// layers, sensations, free text, circumstances), its atlas picture and the list of its
// sites, the choice of a site shared by picture and list. Read-only. The picture and the
// list stand side by side while the width allows, else one above the other.
#include <QWidget>
#include <vector>

#include "pain/pain_history.h"
#include "support/resource_locator.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace varnholt {

class CabinetPlainButton;
class PainReferenceView;
class PainSiteSelection;

class PainFrameView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPictureWidth = 244;
    static constexpr int kListMinimumWidth = 250;
    static constexpr int kStackedPictureWidth = 300;
    static constexpr int kRowHeight = 138;
    static constexpr int kListMaximumHeight = 460;

    PainFrameView(PainHistory::Frame frame, ResourceLocator resources, QWidget* parent = nullptr);

    PainSiteSelection& selection() const { return *selection_; }
    /// The lines of the description, in order.
    const std::vector<QWidget*>& detailLines() const { return details_; }
    /// The warning instead of marks, or nothing.
    QWidget* marksNotice() const { return notice_; }
    /// The picture, or nothing (no sites, another model, a drawing not supported).
    PainReferenceView* picture() const { return picture_; }
    /// The site list's scroll area, or nothing without sites.
    QScrollArea* siteList() const { return list_; }
    const std::vector<CabinetPlainButton*>& siteRows() const { return rows_; }
    /// Whether the picture and the list stand side by side now.
    bool sideBySide() const { return sideBySide_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDetails(QVBoxLayout* column);
    QWidget* buildSiteList();
    CabinetPlainButton* buildRow(const PainHistory::Site& site);
    void refreshRows();
    void arrange();

    const PainHistory::Frame frame_;
    const std::vector<PainHistory::Site> sites_;
    PainSiteSelection* selection_;
    std::vector<QWidget*> details_;
    QWidget* notice_ = nullptr;
    PainReferenceView* picture_ = nullptr;
    QWidget* listBlock_ = nullptr;
    QScrollArea* list_ = nullptr;
    std::vector<CabinetPlainButton*> rows_;
    QWidget* marks_ = nullptr;
    bool sideBySide_ = true;
};

}  // namespace varnholt
