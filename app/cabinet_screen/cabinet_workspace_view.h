#pragma once
// The screen of the cabinet section: a thin view over the cabinet workspace. It shows the
// header, the workspace's note and receiving lines, and either the connection panel or
// the connected layout (the entry column beside the right pane); every click is one
// operation of the workspace. It holds the search text (in the column) and the case
// whose link confirmation is open.
#include <QWidget>
#include <optional>

#include "support/uuid_value.h"

class QLabel;
class QStackedWidget;

namespace varnholt {

class CabinetConnectionPanel;
class CabinetDetailPane;
class CabinetEntryColumn;
class CabinetHeader;
class CabinetOwnImagesPane;
class CabinetPreviews;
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
    /// The chosen entry's pane, or nothing.
    CabinetDetailPane* detailPane() const { return detail_; }
    /// The account's own images, or nothing.
    CabinetOwnImagesPane* ownImagesPane() const { return ownImages_; }
    CabinetPreviews* previews() const { return previews_; }

    /// The case whose link confirmation is open.
    const std::optional<UUID>& confirm() const { return confirm_; }
    void setConfirm(std::optional<UUID> confirm);

signals:
    void confirmChanged();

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
    CabinetDetailPane* detail_ = nullptr;
    CabinetOwnImagesPane* ownImages_ = nullptr;
    CabinetPreviews* previews_;
    std::optional<UUID> confirm_;
};

}  // namespace varnholt
