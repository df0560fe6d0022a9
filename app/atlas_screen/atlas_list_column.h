#pragma once
// The left column of the atlas screen, 285 wide: the button to the lumbosacral lesson,
// the tab picker between the structures and the terms, the search field, the count line,
// the coverage line of the structures tab, and the list of the current tab. Every control
// shows the atlas model's state and follows its changes; the column keeps none of its own.
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QStackedWidget;

namespace varnholt {

class AtlasStructureRows;
class AtlasTermRows;
class AtlasWorkspace;
class CorvasseButton;
class CorvasseInput;

inline constexpr int kAtlasListColumnWidth = 285;

class AtlasListColumn final : public QWidget {
    Q_OBJECT

public:
    /// The column over `atlas`, which must outlive it; `openLumbosacral` runs on a click of
    /// the lesson button.
    AtlasListColumn(AtlasWorkspace& atlas, std::function<void()> openLumbosacral, QWidget* parent = nullptr);

    CorvasseButton* lumbosacralButton() const { return lumbosacral_; }
    CorvasseButton* structuresTab() const { return structuresTab_; }
    CorvasseButton* termsTab() const { return termsTab_; }
    CorvasseInput* search() const { return search_; }
    QLabel* countLabel() const { return count_; }
    QLabel* coverageLabel() const { return coverage_; }
    QListView* structureList() const { return structureList_; }
    QListView* termList() const { return termList_; }
    /// The list of the current tab.
    QListView* shownList() const;

private:
    void refreshTab();
    void refreshQuery();
    void refreshCount();

    AtlasWorkspace& atlas_;
    AtlasStructureRows* structures_;
    AtlasTermRows* terms_;
    CorvasseButton* lumbosacral_ = nullptr;
    CorvasseButton* structuresTab_ = nullptr;
    CorvasseButton* termsTab_ = nullptr;
    CorvasseInput* search_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* coverage_ = nullptr;
    QStackedWidget* lists_ = nullptr;
    QListView* structureList_ = nullptr;
    QListView* termList_ = nullptr;
};

}  // namespace varnholt
