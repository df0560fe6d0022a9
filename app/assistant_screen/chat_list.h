#pragma once
// The chat as a scrolling column of cards, oldest at the top, 14 points apart. Cards are
// built lazily: a batch at a time, from the top down, only as far as a screenful beyond
// what is in view, so that a chat of thousands of lines opens at once. A new line never
// scrolls the list; the doctor scrolls it.
#include <QScrollArea>

#include <vector>

#include "assistant/assistant_message.h"

class QVBoxLayout;

namespace varnholt {

class ChatCard;

class ChatList final : public QScrollArea {
    Q_OBJECT

public:
    explicit ChatList(QWidget* parent = nullptr);

    /// Shows `messages`. When they continue the lines shown, the built cards stay and
    /// the new lines are built as they come into reach; otherwise the list starts anew.
    void setMessages(const std::vector<AssistantMessage>& messages);

    /// The lines the list holds, and the cards built for the first of them so far.
    std::size_t lineCount() const { return messages_.size(); }
    std::size_t builtCount() const { return cards_.size(); }
    ChatCard* card(std::size_t index) const { return index < cards_.size() ? cards_[index] : nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Builds the next batch when the built cards end within a screenful below the view,
    /// then looks again once the batch is laid out.
    void fill();
    void scheduleFill();
    bool wantsMore();

    std::vector<AssistantMessage> messages_;
    std::vector<ChatCard*> cards_;
    QVBoxLayout* column_ = nullptr;
    bool fillPending_ = false;
};

}  // namespace varnholt
