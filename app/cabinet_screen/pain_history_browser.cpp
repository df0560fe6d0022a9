/*
 * Shows one page of a grant's pain records and the chosen record, driven by four optional values:
 * page_, selected_, frame_ and error_. A load writes its answer into them and emits stateChanged,
 * whose handler redraws the header and the detail area; the card row is rebuilt before the signal
 * by the methods that change the page or the choice. A page answer chooses its first record and
 * starts that record's load. A failed load empties everything through clearAll and then sets
 * error_. Nothing is requested until the first show event, and hiding cancels both loads.
 */
#include "cabinet_screen/pain_history_browser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "cabinet_screen/pain_frame_view.h"
#include "cabinet_screen/pain_record_card.h"
#include "support/cancelled.h"
#include "theme/busy_notice.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/horizontal_scroll_row.h"
#include "theme/remove_later.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 10;
constexpr int kCardSpacing = 8;
constexpr int kCardPadding = 2;

}  // namespace

PainHistoryBrowser::PainHistoryBrowser(std::string grantID, PainFetch fetch, ResourceLocator resources,
                                       QWidget* parent)
    : QWidget(parent), grantID_(std::move(grantID)), fetch_(std::move(fetch)), resources_(std::move(resources)) {
    setObjectName(QStringLiteral("painHistoryBrowser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    header->addWidget(new SymbolLabel(QStringLiteral("figure.stand"), QStringLiteral("Карты боли"),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), this));
    header->addStretch(1);
    reload_ = makeSmallButton(QStringLiteral("Обновить"), QStringLiteral("arrow.clockwise"), this);
    newer_ = makeSmallButton(QStringLiteral("Новее"), QStringLiteral("chevron.left"), this);
    pageNumber_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::text(), this);
    pageNumber_->setObjectName(QStringLiteral("painPageNumber"));
    older_ = makeSmallButton(QStringLiteral("Ранее"), QStringLiteral("chevron.right"), this);
    for (QWidget* part : {static_cast<QWidget*>(reload_), static_cast<QWidget*>(newer_),
                          static_cast<QWidget*>(pageNumber_), static_cast<QWidget*>(older_)})
        header->addWidget(part, 0, Qt::AlignVCenter);
    column->addLayout(header);

    timeline_ = new HorizontalScrollRow(this);
    timeline_->setObjectName(QStringLiteral("painTimeline"));
    timeline_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(timeline_);
    lock_ = new SymbolLabel(QStringLiteral("lock"), QStringLiteral("Открыты только версии переданной карты"),
                            themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    column->addWidget(lock_, 0, Qt::AlignLeft);
    detail_ = new QVBoxLayout;
    detail_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(detail_);
    column->addStretch(1);

    connect(reload_, &QAbstractButton::clicked, this, &PainHistoryBrowser::reload);
    connect(newer_, &QAbstractButton::clicked, this, &PainHistoryBrowser::showNewer);
    connect(older_, &QAbstractButton::clicked, this, &PainHistoryBrowser::showOlder);
    // The card row is not redrawn on this signal: a record's arrival changes no card, and a
    // rebuild would replace them all.
    connect(this, &PainHistoryBrowser::stateChanged, this, [this] {
        refreshHeader();
        refreshDetail();
    });
    refreshHeader();
    rebuildTimeline();
    refreshDetail();
}

PainHistoryBrowser::~PainHistoryBrowser() {
    // The callbacks of both loads capture this and return early once their task is cancelled, so
    // cancelling comes before the members go.
    pageTask_.cancel();
    recordTask_.cancel();
}

void PainHistoryBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as for a restored window; hideEvent
    // ignored its counterpart, so the page is still held.
    if (event->spontaneous()) return;
    // hideEvent drops the state without touching the widgets, so the old cards and record view are
    // still there and must go before the page is asked for again.
    rebuildTimeline();
    emit stateChanged();
    loadPage();
}

void PainHistoryBrowser::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    // Only the page number stays. The widgets follow when the browser is shown again: a
    // window that is closing is no place to rebuild them.
    pageTask_.cancel();
    recordTask_.cancel();
    error_.reset();
    frame_.reset();
    page_.reset();
    selected_.reset();
}

void PainHistoryBrowser::clearAll() {
    const bool hadPage = page_.has_value();
    error_.reset();
    frame_.reset();
    page_.reset();
    selected_.reset();
    recordTask_.cancel();
    if (hadPage) rebuildTimeline();
    emit stateChanged();
}

void PainHistoryBrowser::reload() {
    clearAll();
    loadPage();
}

// Does nothing without a page, as at either end of the history or while none is loaded. The number
// comes by value, because reload empties page_, where it was read.
void PainHistoryBrowser::goTo(std::optional<int64_t> page) {
    if (!page) return;
    number_ = *page;
    reload();
}

void PainHistoryBrowser::showNewer() { goTo(page_ ? page_->previous : std::nullopt); }
void PainHistoryBrowser::showOlder() { goTo(page_ ? page_->next : std::nullopt); }

void PainHistoryBrowser::choose(const std::string& recordID) {
    if (selected_ == recordID) return;
    // The old record goes first: the signal below then finds no frame and shows the waiting line
    // while loadRecord fetches the new one.
    frame_.reset();
    selected_ = recordID;
    rebuildTimeline();
    emit stateChanged();
    loadRecord();
}

void PainHistoryBrowser::loadPage() {
    pageTask_.cancel();
    // Each load has its own handle, kept in pageTask_ and copied into both callbacks. The next
    // load cancels it, and a late answer sees that in its own copy and stops.
    const platform::TaskHandle task = platform::TaskHandle::make();
    pageTask_ = task;
    std::string request;
    try {
        request = PainHistory::path(grantID_, number_);
    } catch (const std::exception&) {
        failPage();
        return;
    }
    fetch_(
        request, this, task,
        [this, task](std::string body) {
            if (task.cancelled()) return;
            PainHistory::Page loaded;
            try {
                // number_ is still the page that was asked for: it changes only in goTo, which
                // reloads and so cancels this task.
                loaded = PainHistory::page(body, number_);
            } catch (const std::exception&) {
                failPage();
                return;
            }
            page_ = std::move(loaded);
            selected_.reset();
            // On an empty page selected_ stays unset, loadRecord returns at once and the detail
            // area shows the empty line.
            if (!page_->items.empty()) selected_ = page_->items.front().id;
            rebuildTimeline();
            emit stateChanged();
            loadRecord();
        },
        [this, task](std::exception_ptr error) {
            if (task.cancelled() || isCancellation(error)) return;
            failPage();
        });
}

void PainHistoryBrowser::loadRecord() {
    recordTask_.cancel();
    // Cancelling comes before this test, so that a page without records also ends the load of an
    // earlier choice.
    if (!selected_) return;
    // The callbacks compare this copy with selected_, which may have moved on by the time an
    // answer comes.
    const std::string id = *selected_;
    const platform::TaskHandle task = platform::TaskHandle::make();
    recordTask_ = task;
    std::string request;
    try {
        request = PainHistory::path(grantID_, 1, id);
    } catch (const std::exception&) {
        failRecord(id);
        return;
    }
    fetch_(
        request, this, task,
        [this, task, id](std::string body) {
            if (task.cancelled()) return;
            PainHistory::Frame loaded;
            try {
                loaded = PainHistory::frame(body, id);
            } catch (const std::exception&) {
                failRecord(id);
                return;
            }
            if (selected_ != id) return;
            frame_ = std::move(loaded);
            emit stateChanged();
        },
        [this, task, id](std::exception_ptr error) {
            if (task.cancelled() || isCancellation(error)) return;
            failRecord(id);
        });
}

void PainHistoryBrowser::failPage() {
    // clearAll comes first because it resets error_. Its signal also puts the waiting line up, so
    // a second failure with another text is not held back by an unchanged key in refreshDetail.
    clearAll();
    error_ = QString::fromUtf8(kPageFailure);
    emit stateChanged();
}

void PainHistoryBrowser::failRecord(const std::string& id) {
    // A failure for a record no longer chosen is not this record's business.
    if (selected_ != id) return;
    clearAll();
    error_ = QString::fromUtf8(kRecordFailure);
    emit stateChanged();
}

void PainHistoryBrowser::refreshHeader() {
    const bool shown = page_.has_value();
    newer_->setVisible(shown);
    pageNumber_->setVisible(shown);
    older_->setVisible(shown);
    pageNumber_->setText(QString::number(number_));
    // previous leads to newer records and next to older ones; testing shown first keeps an empty
    // page_ from being read.
    newer_->setEnabled(shown && page_->previous.has_value());
    older_->setEnabled(shown && page_->next.has_value());
    const bool records = shown && !page_->items.empty();
    timeline_->setVisible(records);
    lock_->setVisible(records && !page_->diaryAllowed);
}

void PainHistoryBrowser::rebuildTimeline() {
    const int scrolled = timeline_->horizontalScrollBar()->value();
    const QWidget* before = timeline_->widget();
    const int64_t beforeNumber = before ? before->property("pageNumber").toLongLong() : 0;
    cards_.clear();
    auto* row = new QWidget;
    // The row remembers its page number, so the next rebuild can tell a new choice on one page
    // from a change of page.
    row->setProperty("pageNumber", QVariant::fromValue<qlonglong>(number_));
    auto* cardRow = new QHBoxLayout(row);
    cardRow->setContentsMargins(0, kCardPadding, 0, kCardPadding);
    cardRow->setSpacing(kCardSpacing);
    if (page_) {
        for (const PainHistory::Details& record : page_->items) {
            auto* card = new PainRecordCard(record, selected_ == record.id, row);
            // The id is captured by value, since the record it comes from goes when page_ is
            // reset, and the row may outlive that.
            connect(card, &QAbstractButton::clicked, this, [this, id = record.id] { choose(id); });
            cardRow->addWidget(card, 0, Qt::AlignVCenter);
            cards_.push_back(card);
        }
    }
    cardRow->addStretch(1);
    // A choice on the same page keeps the row where it was; a new page starts at its beginning.
    QWidget* old = timeline_->takeWidget();
    timeline_->setWidget(row);
    timeline_->setFixedHeight(row->sizeHint().height() + timeline_->horizontalScrollBar()->sizeHint().height());
    // setWidget deletes at once a widget it replaces, so the old row was taken out before. This
    // can run from a click on a card in that row, which must live until the click has been
    // handled.
    if (old) old->deleteLater();
    if (before && beforeNumber == number_) timeline_->horizontalScrollBar()->setValue(scrolled);
}

void PainHistoryBrowser::refreshDetail() {
    // The key names what should be on screen; while it equals shownDetail_ nothing is rebuilt, so
    // a signal about other state keeps the record view and its chosen site. The order of the tests
    // matters: an error wins over the rest, and a page whose record has not come yet counts as
    // waiting, not as empty.
    std::string wanted;
    if (error_) {
        wanted = "error";
    } else if (frame_ && selected_ && frame_->details.id == *selected_) {
        wanted = "frame:" + frame_->details.id;
    } else if (!page_ || !page_->items.empty()) {
        wanted = "waiting";
    } else {
        wanted = "empty";
    }
    if (wanted == shownDetail_) return;
    shownDetail_ = wanted;
    emptyLayoutLater(detail_);
    frameView_ = nullptr;
    detailLine_ = nullptr;
    if (wanted == "error") {
        detailLine_ = new SymbolLabel(QStringLiteral("exclamationmark.triangle"), *error_,
                                      themeFont(TextStyle::body), CorvasseTheme::orange(), this);
        static_cast<SymbolLabel*>(detailLine_)->setWordWrap(true);
    } else if (wanted == "waiting") {
        detailLine_ = new BusyNotice(QStringLiteral("Получение карты…"), this);
    } else if (wanted == "empty") {
        detailLine_ = new SymbolLabel(QStringLiteral("calendar"), QStringLiteral("Доступных записей пока нет"),
                                      themeFont(TextStyle::body), CorvasseTheme::muted(), this);
    } else {
        frameView_ = new PainFrameView(*frame_, resources_, this);
        detail_->addWidget(frameView_);
        return;
    }
    detailLine_->setObjectName(QStringLiteral("painDetailLine"));
    detail_->addWidget(detailLine_, 0, Qt::AlignLeft);
}

}  // namespace varnholt
