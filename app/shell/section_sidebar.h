#pragma once
// The left column of the dashboard's split view: the brand block, all nineteen sections
// in four titled groups, the training-role picker (while no cabinet session is
// connected) and the version footer. A row sets LabModel.section; the sidebar keeps no
// state of its own and follows the model and the role preference.
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

#include "shell/lab_section.h"

class QLabel;
class QScrollArea;
class QSettings;

namespace varnholt {

class CorvasseButton;
class CorvasseNavigationButton;
class LabModel;

/// Preference key of the training role chosen in the sidebar (true: researcher).
inline constexpr char kOfflineResearchKey[] = "lantrelOfflineResearch";

/// One titled group of sidebar rows.
struct SidebarGroup {
    QString title;
    std::vector<LabSection> sections;
};
/// The four groups in sidebar order; every section appears exactly once.
const std::vector<SidebarGroup>& sidebarGroups();
/// The text of a section's row: its title, shortened to "Кабинеты" for the cabinet.
QString sidebarRowText(LabSection section);

class SectionSidebar final : public QWidget {
    Q_OBJECT

public:
    /// Reads and writes the role under "lantrelOfflineResearch" in `preferences`, which
    /// must outlive the sidebar.
    SectionSidebar(LabModel* model, QSettings* preferences, QWidget* parent = nullptr);

    /// The row of `section`.
    CorvasseNavigationButton* row(LabSection section) const { return rows_.at(section); }
    /// Rows from top to bottom.
    std::vector<CorvasseNavigationButton*> rowsInOrder() const;
    QWidget* rolePicker() const { return rolePicker_; }

    /// Re-reads the model and the preference.
    void refresh();

    QSize sizeHint() const override;

signals:
    /// The role picker stored a new choice.
    void offlineResearchChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBrand();
    QWidget* buildGroups();
    QWidget* buildGroup(const SidebarGroup& group);
    QWidget* buildRolePicker();
    QWidget* buildFooter();
    CorvasseNavigationButton* buildRow(LabSection section);
    void chooseRole(bool research);
    /// Scrolls the rows so that the selected one is in view (on the next turn of the
    /// event loop, when they are laid out).
    void scheduleReveal();
    void revealSelectedRow();

    LabModel* model_;
    QSettings* preferences_;
    QScrollArea* groups_ = nullptr;
    std::map<LabSection, CorvasseNavigationButton*> rows_;
    std::map<LabSection, QLabel*> rowIcons_;
    std::map<LabSection, QLabel*> rowTexts_;
    QLabel* cabinetLock_ = nullptr;
    QWidget* rolePicker_ = nullptr;
    CorvasseButton* doctorRole_ = nullptr;
    CorvasseButton* researcherRole_ = nullptr;
};

}  // namespace varnholt
