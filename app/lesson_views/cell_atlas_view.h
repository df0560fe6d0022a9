#pragma once
// The full-window web lesson module: the doctor's or the researcher's entry page of the
// resource bundle in a LocalCellPlayer, or the empty state «Не найден файл учебного
// атласа» with the way back when that page is missing (the other page never stands in
// for it). The entry
// page is the module's identity: a change of role that leads to another page replaces
// the player, its host and its web view; a change of suspension only tells the page.
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include "lessons/lantrel_services.h"
#include "lessons/lantrel_topic.h"
#include "platform/resource_bundle.h"

namespace varnholt {

class ContentUnavailable;
class CorvasseButton;
class LocalCellPlayer;

/// The entry page of the role: "lantrel-research.html" for the researcher,
/// "lantrel-doctor.html" for the doctor, as a file URL; nothing when the bundle lacks it.
std::optional<QUrl> cellAtlasPage(const ResourceBundle& resources, bool research);

/// What a lesson module is made from besides its place: the bundle its pages come from
/// and the services its host uses.
struct CellAtlasSetting {
    ResourceBundle resources;
    LantrelServices services;
};

class CellAtlasView final : public QWidget {
    Q_OBJECT

public:
    /// The module on `topic` in the role `research`; `back` runs when the page asks to go
    /// back. `suspended`: the window is not active.
    CellAtlasView(CellAtlasSetting setting, LantrelTopic topic, bool research, bool suspended,
                  std::function<void()> back, QWidget* parent = nullptr);
    ~CellAtlasView() override;

    LantrelTopic topic() const { return topic_; }
    bool research() const { return research_; }
    /// Another role loads its own entry page in a new player (when the page differs).
    void setResearch(bool research);
    bool suspended() const { return suspended_; }
    /// Passed on to the page; the module keeps its page and state.
    void setSuspended(bool suspended);

    /// What runs when the page asks to go back.
    const std::function<void()>& back() const { return back_; }

    /// The player of the entry page; null while the empty state is shown.
    LocalCellPlayer* player() const { return player_; }
    /// The empty state; null while a player is shown.
    ContentUnavailable* unavailable() const { return unavailable_; }
    /// The empty state's "Назад" (the back action); null while a player is shown or
    /// without a back action.
    CorvasseButton* backButton() const { return backButton_; }

private:
    void refreshContent();
    void replaceContent(QWidget* content);

    CellAtlasSetting setting_;
    LantrelTopic topic_;
    bool research_;
    bool suspended_;
    std::function<void()> back_;
    QWidget* content_ = nullptr;
    LocalCellPlayer* player_ = nullptr;
    ContentUnavailable* unavailable_ = nullptr;
    CorvasseButton* backButton_ = nullptr;
};

/// Makes a lesson module under `parent`: topic, role and back action from the caller, the
/// rest (bundle, services, the window's activity) from whoever hands out the factory.
using CellAtlasFactory =
    std::function<CellAtlasView*(LantrelTopic topic, bool research, std::function<void()> back, QWidget* parent)>;

}  // namespace varnholt
