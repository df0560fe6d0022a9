#pragma once
// A group whose content folds away under its title: a header row (a chevron, a symbol and
// the title) that expands or collapses the content when clicked, and the content below.
// A disabled group cannot be expanded; its header shows it greyed.
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace varnholt {

class SymbolLabel;

class DisclosureGroup final : public QWidget {
    Q_OBJECT

public:
    /// `symbol` may be empty: the title alone.
    DisclosureGroup(const QString& symbol, const QString& title, const QFont& font, QWidget* parent = nullptr);

    /// Where the content goes; hidden while the group is collapsed.
    QWidget* content() const { return content_; }
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    QPushButton* header() const { return header_; }
    SymbolLabel* title() const { return title_; }

    bool expanded() const { return expanded_; }
    /// Announces expandedChanged on a change.
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QPushButton* header_;
    QLabel* chevron_;
    SymbolLabel* title_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    bool expanded_ = false;
};

}  // namespace varnholt
