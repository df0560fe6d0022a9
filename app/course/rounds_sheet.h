#pragma once
// The clinical-rounds sheet of the course screen: a window-modal dialog over the main
// window holding the rounds web module, paused while the window is not in front; the
// module's back action closes the sheet. Without the rounds page it holds only a button
// that says so and closes the sheet. Closing disposes of the module with the dialog.
#include <QDialog>
#include <QUrl>

#include <optional>

#include "lessons/lantrel_services.h"

namespace varnholt {

class LocalCellPlayer;
class WindowPhase;

/// The sheet's smallest and first size with the rounds module.
inline constexpr QSize kRoundsSheetMinimumSize{720, 580};
inline constexpr QSize kRoundsSheetIdealSize{1140, 840};

class RoundsSheet final : public QDialog {
    Q_OBJECT

public:
    /// `page`: the rounds page's file URL, none when the program has no such page.
    RoundsSheet(const std::optional<QUrl>& page, const LantrelServices& services, QWidget* parent);

    /// The module; null without the page.
    LocalCellPlayer* player() const { return player_; }
    /// Whether the module is told to pause now.
    bool suspended() const { return suspended_; }

private:
    void refreshSuspension();

    LocalCellPlayer* player_ = nullptr;
    WindowPhase* phase_ = nullptr;
    bool suspended_ = false;
};

}  // namespace varnholt
