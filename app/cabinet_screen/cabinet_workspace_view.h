#pragma once
// The screen of the cabinet section: a thin view over the cabinet workspace. It shows the
// header, the workspace's note and receiving lines, and either the connection panel or
// the connected layout (the entry column beside the right pane); every click is one
// operation of the workspace. It holds the search text (in the column) and the case
// whose link confirmation is open.
#include <QUuid>
#include <QWidget>
#include <optional>

class QLabel;
class QStackedWidget;

namespace varnholt {

class CabinetConnectionPanel;
class CabinetEntryColumn;
class CabinetHeader;
class CabinetScreenModel;
class ContentUnavailable;

class CabinetWorkspaceView final : public QWidget {
    Q_OBJECT

public:
    CabinetWorkspaceView(CabinetScreenModel& model, QWidget* parent = nullptr);

    CabinetHeader* header() const { return header_; }
    QLabel* noteLine() const { return note_; }
    QLabel* receivingLine() const { return receiving_; }
    CabinetConnectionPanel* connectionPanel() const { return panel_; }
    /// The connected layout.
    QWidget* content() const { return content_; }
    CabinetEntryColumn* entryColumn() const { return column_; }
    /// The empty right pane, "Выберите запись", or nothing while another pane is shown.
    ContentUnavailable* emptyPane() const { return empty_; }

    const std::optional<QUuid>& confirm() const { return confirm_; }
    void setConfirm(std::optional<QUuid> confirm) { confirm_ = confirm; }

private:
    void refreshLines();
    void refreshBody();
    void rebuildRightPane();

    CabinetScreenModel& model_;
    CabinetHeader* header_;
    QLabel* note_;
    QLabel* receiving_;
    QStackedWidget* body_;
    CabinetConnectionPanel* panel_;
    QWidget* content_;
    CabinetEntryColumn* column_;
    QWidget* rightPane_;
    ContentUnavailable* empty_ = nullptr;
    std::optional<QUuid> confirm_;
};

}  // namespace varnholt
