#pragma once
// The pain history of one care grant, page by page: a timeline of the page's records, the
// chosen record's full view, and the ways to reload, go to newer and to older pages. Two
// loads run on the UI thread, the page's (started by a new reload token) and the chosen
// record's (started by a new choice); each new start cancels the one before, and an answer
// for a record no longer chosen is dropped. Leaving the screen drops everything but the
// page number; coming back loads that page again. Reads go only through the given fetch.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "cabinet_screen/pain_fetch.h"
#include "pain/pain_history.h"
#include "platform/tasks/task_handle.h"
#include "support/resource_locator.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CorvasseButton;
class HorizontalScrollRow;
class PainFrameView;
class PainRecordCard;

class PainHistoryBrowser final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kPageFailure = "Не удалось получить историю. Проверьте доступ и обновите список.";
    static constexpr const char* kRecordFailure = "Карта недоступна. Обновите список для проверки доступа.";

    /// `resources` holds the atlas the records are drawn on.
    PainHistoryBrowser(std::string grantID, PainFetch fetch, ResourceLocator resources, QWidget* parent = nullptr);
    ~PainHistoryBrowser() override;

    // ---- observed state ----
    int64_t number() const { return number_; }
    const std::optional<PainHistory::Page>& page() const { return page_; }
    const std::optional<std::string>& selected() const { return selected_; }
    const std::optional<PainHistory::Frame>& frame() const { return frame_; }
    const std::optional<QString>& error() const { return error_; }

    // ---- actions ----
    void reload();
    void showNewer();
    void showOlder();
    void choose(const std::string& recordID);

    // ---- parts ----
    CorvasseButton* reloadButton() const { return reload_; }
    CorvasseButton* newerButton() const { return newer_; }
    CorvasseButton* olderButton() const { return older_; }
    QLabel* pageLine() const { return pageNumber_; }
    HorizontalScrollRow* timeline() const { return timeline_; }
    const std::vector<PainRecordCard*>& cards() const { return cards_; }
    QWidget* lockLine() const { return lock_; }
    /// The chosen record's view, or nothing while another state is shown.
    PainFrameView* frameView() const { return frameView_; }
    /// The error, waiting or empty line, or nothing while a record is shown.
    QWidget* detailLine() const { return detailLine_; }

signals:
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadPage();
    void loadRecord();
    /// Empties the page, the choice, the record and the error.
    void clearAll();
    void goTo(std::optional<int64_t> page);
    void failPage();
    void failRecord(const std::string& id);
    void refreshHeader();
    void rebuildTimeline();
    void refreshDetail();

    const std::string grantID_;
    const PainFetch fetch_;
    const ResourceLocator resources_;
    int64_t number_ = 1;
    std::optional<PainHistory::Page> page_;
    std::optional<std::string> selected_;
    std::optional<PainHistory::Frame> frame_;
    std::optional<QString> error_;
    platform::TaskHandle pageTask_;  ///< the load of the current reload; a reload cancels it
    platform::TaskHandle recordTask_;  ///< the load of the current choice

    CorvasseButton* reload_;
    CorvasseButton* newer_;
    QLabel* pageNumber_;
    CorvasseButton* older_;
    HorizontalScrollRow* timeline_;
    std::vector<PainRecordCard*> cards_;
    QWidget* lock_;
    QVBoxLayout* detail_;
    std::string shownDetail_;  ///< what the detail area shows now
    PainFrameView* frameView_ = nullptr;
    QWidget* detailLine_ = nullptr;
};

}  // namespace varnholt
