#pragma once
// The journal screen's list: the rows of journal_rows.h in an item model, drawn by a
// delegate as cards (symbol, text, second line) that wrap their text to the list's
// width. Only the rows in view are painted.
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

#include "practice/journal_rows.h"

namespace varnholt {

class JournalRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<JournalRow> rows);
    const JournalRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    /// The text and the second line (display, accessible text), the symbol (decoration).
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<JournalRow> rows_;
};

/// Lays a row out for a given list width; the delegate paints and measures with it.
struct JournalRowLayout {
    QRect card;      ///< the rounded ground
    QRect symbol;    ///< the icon
    QRect text;      ///< the first line(s)
    QRect detail;    ///< the second line(s)
    int height = 0;  ///< of the card plus the gap to the next row
};

class JournalRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    /// `list` gives the width the rows wrap in.
    explicit JournalRowDelegate(QListView* list);

    JournalRowLayout layout(const JournalRow& row, int width, bool last) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QListView* list_;
};

/// The list itself: no frame, no selection, the theme's ground; a click on a bookmark
/// row reports its moment.
class JournalList final : public QListView {
    Q_OBJECT

public:
    explicit JournalList(QWidget* parent = nullptr);

    JournalRowsModel* rows() const { return rows_; }
    /// The rectangle of row `index` in the viewport.
    QRect rowRect(int index) const { return visualRect(rows_->index(index)); }

signals:
    void bookmarkChosen(double seconds);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    JournalRowsModel* rows_;
};

}  // namespace varnholt
