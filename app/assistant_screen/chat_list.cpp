#include "assistant_screen/chat_list.h"

#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "assistant_screen/chat_card.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 14;
/// Cards built in one go: enough to fill a tall window, few enough to build at once.
constexpr std::size_t kBatch = 12;

/// Whether `next` begins with the lines of `shown`.
bool continues(const std::vector<AssistantMessage>& shown, const std::vector<AssistantMessage>& next) {
    if (next.size() < shown.size()) return false;
    return std::equal(shown.begin(), shown.end(), next.begin(),
                      [](const AssistantMessage& a, const AssistantMessage& b) { return a.id == b.id; });
}

}  // namespace

ChatList::ChatList(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("assistantChat"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The cards follow the width of the view; nothing scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kSpacing);
    column_->addStretch(1);
    setWidget(content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ChatList::scheduleFill);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ChatList::scheduleFill);
}

void ChatList::setMessages(const std::vector<AssistantMessage>& messages) {
    if (!continues(messages_, messages)) {
        for (ChatCard* card : cards_) delete card;
        cards_.clear();
    }
    messages_ = messages;
    fill();
}

void ChatList::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    scheduleFill();
}

void ChatList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    scheduleFill();
}

void ChatList::scheduleFill() {
    if (fillPending_) return;
    fillPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fillPending_ = false;
        fill();
    });
}

bool ChatList::wantsMore() {
    if (cards_.size() >= messages_.size()) return false;
    if (cards_.empty()) return true;
    // Out of view nothing is laid out: the first batch waits there for the showing.
    if (!isVisible()) return false;
    // The bottom of the last card against the bottom of the view plus one more screenful.
    column_->activate();
    const QScrollBar* bar = verticalScrollBar();
    const int reach = bar->value() + 2 * viewport()->height();
    return cards_.back()->geometry().bottom() <= reach;
}

void ChatList::fill() {
    if (!wantsMore()) return;
    const std::size_t end = std::min(messages_.size(), cards_.size() + kBatch);
    for (std::size_t index = cards_.size(); index < end; ++index) {
        auto* card = new ChatCard(messages_[index], widget());
        column_->insertWidget(column_->count() - 1, card);
        cards_.push_back(card);
    }
    // The batch has its place only once the column is laid out.
    scheduleFill();
}

}  // namespace varnholt
