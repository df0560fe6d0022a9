/*
 * Builds a window-modal dialog that lists a document's attributes in a two-column table with a
 * live search field. Text typed in the field goes straight to the model's setSearch(), and the
 * table shows the rows the model then holds. A private delegate styles both columns, adds room
 * around the wrapped text and opens a cell in an editor that does not write back. Copying goes
 * around the table's own handling: an event filter catches the copy key and puts the value column
 * of the selected rows on the clipboard.
 */
#include "dicom_screen/dicom_tags_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

#include "dicom_screen/dicom_tags_model.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kTagColumnWidth = 125;
constexpr int kEntrySpacing = 8;
constexpr int kMargin = 24;
constexpr int kItemSpacing = 16;
constexpr QSize kMinimumSize{650, 500};

/// The tag in mint monospaced type, the value in the caption font; a rule under each entry.
class TagRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem inner = option;
        // The text area loses 4 pixels at the top and 4 at the bottom, which together are the 8
        // that sizeHint() adds. The two must change together, or wrapped text no longer fits its
        // row.
        inner.rect.adjust(0, kEntrySpacing / 2, 0, -kEntrySpacing / 2);
        QStyledItemDelegate::paint(painter, inner, index);
        painter->save();
        painter->setPen(CorvasseTheme::line());
        // Uses the full rectangle, not the reduced one, so the parts drawn by the two cells of a
        // row meet in one rule along its bottom edge.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, kEntrySpacing);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QPlainTextEdit(parent);
        editor->setReadOnly(true);
        editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        editor->setFont(themeFont(TextStyle::caption));
        editor->setFrameShape(QFrame::NoFrame);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cast relies on createEditor() returning nothing but a QPlainTextEdit.
        static_cast<QPlainTextEdit*>(editor)->setPlainText(index.data(Qt::EditRole).toString());
    }

    // Left empty so that closing the editor leaves the model alone; the base version would try to
    // write the editor's text back.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    // The base class calls this from both paint() and sizeHint(), so the fonts set here govern the
    // measured row height as well as the drawing.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool tag = index.column() == 0;
        option->font = tag ? themeMonospacedFont(TextStyle::caption) : themeFont(TextStyle::caption);
        // The metrics are a separate field that does not follow the font, so they are rebuilt from
        // it.
        option->fontMetrics = QFontMetrics(option->font);
        option->palette.setColor(QPalette::Text, tag ? CorvasseTheme::mint() : CorvasseTheme::text());
        option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
        option->features |= QStyleOptionViewItem::WrapText;
    }
};

}  // namespace

DICOMTagsView::DICOMTagsView(DICOMDocumentRef document, QWidget* parent)
    : QDialog(parent), model_(new DICOMTagsModel(std::move(document), this)) {
    setWindowTitle(QStringLiteral("DICOM-теги"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kMinimumSize);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    stack->setSpacing(kItemSpacing);

    auto* titleRow = new QHBoxLayout;
    const QFont titleFont = themeFont(TextStyle::title2);
    auto* icon = new QLabel(this);
    const int iconSide = QFontMetrics(titleFont).height();
    icon->setPixmap(symbolPixmap(QStringLiteral("list.bullet.rectangle"), {iconSide, iconSide}, CorvasseTheme::text(),
                                 devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addWidget(makeLabel(QStringLiteral("DICOM-теги"), titleFont, CorvasseTheme::text(), this));
    titleRow->addStretch(1);
    auto* done = new CorvasseButton(QStringLiteral("Готово"), QStringLiteral("checkmark"), this);
    // Push buttons in a dialog are auto-default, so without this Enter in the search field would
    // press the button and close the sheet.
    done->setAutoDefault(false);
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    titleRow->addWidget(done);
    stack->addLayout(titleRow);

    search_ = new CorvasseInput(this);
    search_->setPlaceholderText(QStringLiteral("Тег или значение"));
    connect(search_, &QLineEdit::textChanged, model_, &DICOMTagsModel::setSearch);
    stack->addWidget(search_);

    list_ = new QTableView(this);
    list_->setModel(model_);
    list_->setItemDelegate(new TagRowDelegate(list_));
    list_->setShowGrid(false);
    list_->setWordWrap(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    // Modes for single sections need the columns to exist, so the model has to be set first. At
    // the minimum width of 650 the table gets 650 − 48 = 602 pixels: 125 for the tag and 477 for
    // the value, less a vertical scroll bar when one shows.
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    list_->setColumnWidth(0, kTagColumnWidth);
    // Rows grow with wrapped and multi-line values; the tag stays at the top of its row.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A long value can make a row taller than the view; scrolling by whole rows would skip parts
    // of it.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked);
    // Copy is taken from the list's own key events: a shortcut fires only while the sheet's
    // window is active, and the table's built-in copy would take the tag column instead.
    list_->installEventFilter(this);
    stack->addWidget(list_, 1);

    auto* footnote =
        makeLabel(QStringLiteral("Текстовые атрибуты верхнего уровня. Метаданные могут содержать персональные данные."),
                  themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    footnote->setWordWrap(true);
    stack->addWidget(footnote);
    search_->setFocus();
}

bool DICOMTagsView::eventFilter(QObject* watched, QEvent* event) {
    // The type test comes before the cast, because other events reaching this filter are not key
    // events.
    const bool copyKey = watched == list_ &&
                         (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                         static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
    if (!copyKey) return QDialog::eventFilter(watched, event);
    event->accept();  // an override keeps window shortcuts off the key
    // One press can arrive twice, first as an override and then as a key press; copying on the
    // second alone writes the clipboard once. Returning true also keeps the press from the table's
    // own copy.
    if (event->type() == QEvent::KeyPress) copySelection();
    return true;
}

void DICOMTagsView::copySelection() {
    std::set<int> rows;
    // Whole rows are selected, so each row turns up once per column; the set drops the repeats and
    // puts the rows in display order. Selecting row 5 and then row 2 yields {2, 5}.
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) rows.insert(index.row());
    QStringList values;
    for (int row : rows) values << model_->index(row, 1).data().toString();
    // With nothing selected the clipboard keeps its earlier content.
    if (!values.isEmpty()) QApplication::clipboard()->setText(values.join(QLatin1Char('\n')));
}

}  // namespace varnholt
