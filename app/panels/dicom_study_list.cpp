/*
 * Shows the workspace's filtered series in a table and turns a click into a series choice for the
 * active pane. Typed text goes to the workspace's query, the workspace's signals call refresh, and
 * refresh resets the model from filteredSeries and updates the caption and the empty note. The
 * model holds its own rows between reloads. Choosing a row, opening the lesson and closing the
 * sheet end in done, which clears the query; the destructor covers a sheet destroyed without it.
 */
#include "panels/dicom_study_list.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_series.h"
#include "panels/dicom_panel_content.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_document_display.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// The values are the table's column numbers, left to right, and kColumnCount has to match how many
// there are.
enum Column { patientColumn, dateColumn, modalityColumn, seriesColumn, framesColumn };
constexpr int kColumnCount = 5;

// The three fixed widths add up to 314. At the sheet's minimum width of 760, less 2 × 20 of
// margin, 406 is left for the series and frames columns and a vertical scroll bar, if one shows.
constexpr int kPatientWidth = 165;
constexpr int kDateWidth = 105;
constexpr int kModalityWidth = 44;
constexpr int kRowHeight = 38;

}  // namespace

/// The rows of the list: the workspace's filtered series, taken anew on every change.
class DICOMStudyListModel final : public QAbstractTableModel {
public:
    DICOMStudyListModel(DICOMWorkspace* workspace, QObject* parent)
        : QAbstractTableModel(parent), workspace_(workspace) {}

    // Rows and active id change inside one model reset, so the view drops its old indexes and asks
    // for the data again. Without an active series the id is empty and no row is highlighted.
    void reload() {
        beginResetModel();
        series_ = workspace_->filteredSeries();
        const std::optional<DICOMSeries> active = workspace_->activeSeries();
        activeID_ = active ? std::optional(active->id) : std::nullopt;
        endResetModel();
    }

    const std::vector<DICOMSeries>& series() const { return series_; }

    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(series_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(series_.size())) return {};
        const DICOMSeries& series = series_[static_cast<std::size_t>(index.row())];
        const DICOMDocument& first = series.first();
        // Read at each call, not stored; showInfoChanged leads to refresh, whose reset makes the
        // view ask again. With the flag off, name, date and series description give way to neutral
        // words or nothing, in the accessible text as well, while modality and frame count stay.
        const bool showInfo = workspace_->showInfo();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                switch (index.column()) {
                    case patientColumn:
                        return showInfo ? QString::fromUtf8(first.patientName()) : QStringLiteral("Пациент");
                    case dateColumn:
                        return showInfo ? displayDate(first) : QString();
                    case modalityColumn:
                        return QString::fromUtf8(first.modality());
                    case seriesColumn:
                        return showInfo ? seriesWording(first) : QStringLiteral("Серия");
                    case framesColumn:
                        return QString::number(series.frameCount()) + QStringLiteral(" кадр.");
                }
                return {};
            case Qt::TextAlignmentRole:
                switch (index.column()) {
                    case dateColumn:
                    case modalityColumn:
                        return int(Qt::AlignCenter);
                    case framesColumn:
                        return int(Qt::AlignRight | Qt::AlignVCenter);
                    default:
                        return int(Qt::AlignLeft | Qt::AlignVCenter);
                }
            case Qt::ForegroundRole:
                if (index.column() == modalityColumn) return CorvasseTheme::mint();
                if (index.column() == framesColumn) return CorvasseTheme::muted();
                return CorvasseTheme::text();
            case Qt::BackgroundRole:
                // Selection is switched off in the table, so this colour alone marks the active
                // series. The other rows take the table's own background colour.
                return activeID_ && *activeID_ == series.id ? CorvasseTheme::panel() : CorvasseTheme::pine();
            case Qt::FontRole:
                // Digits of equal width keep the right-aligned counts in line from row to row.
                if (index.column() == framesColumn) return themeMonospacedFont(TextStyle::body);
                return themeFont(TextStyle::body);
        }
        return {};
    }

private:
    DICOMWorkspace* workspace_;
    std::vector<DICOMSeries> series_;
    std::optional<std::string> activeID_;
};

// Builds the sheet from top to bottom, then connects the workspace's signals and calls refresh
// once. The widgets have to exist by then, because refresh writes to the field, the note and the
// caption. The model has no rows until that call.
DICOMStudyList::DICOMStudyList(DICOMWorkspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace), model_(new DICOMStudyListModel(workspace, this)) {
    setWindowTitle(QStringLiteral("Открытые исследования"));
    setMinimumSize(760, 440);
    setBackground(this, CorvasseTheme::base());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);

    // The title row.
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(symbolPixmap(QStringLiteral("archivebox"), {18, 18}, CorvasseTheme::mint(), devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addWidget(makeLabel(QStringLiteral("Открытые исследования"), themeFont(TextStyle::headline),
                                  CorvasseTheme::mint(), this));
    titleRow->addStretch(1);
    close_ = new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark"), this);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close_);
    column->addLayout(titleRow);

    // The search field, bound both ways to the workspace's query.
    search_ = new CorvasseInput(this);
    search_->setPlaceholderText(QStringLiteral("ФИО, описание серии, дата или модальность"));
    search_->setText(workspace_->query());
    // textEdited reports the user's edits only, so the setText in refresh does not send the query
    // back.
    connect(search_, &QLineEdit::textEdited, workspace_, &DICOMWorkspace::setQuery);
    column->addWidget(search_);

    // The list, with its note when nothing matches laid over it.
    auto* listArea = new QWidget(this);
    auto* stack = new QGridLayout(listArea);
    stack->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableView(listArea);
    // Set before the header modes, because the per-column modes below need the model's columns to
    // exist.
    table_->setModel(model_);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setWordWrap(true);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionResizeMode(seriesColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(framesColumn, QHeaderView::ResizeToContents);
    table_->setColumnWidth(patientColumn, kPatientWidth);
    table_->setColumnWidth(dateColumn, kDateWidth);
    table_->setColumnWidth(modalityColumn, kModalityWidth);
    table_->setCursor(Qt::PointingHandCursor);
    table_->setStyleSheet(QStringLiteral("QTableView { background: %1; border: none; border-radius: 8px; }")
                              .arg(CorvasseTheme::pine().name()));
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    stack->addWidget(table_, 0, 0);
    empty_ =
        makeLabel(QStringLiteral("Серии не найдены"), themeFont(TextStyle::body), CorvasseTheme::muted(), listArea);
    empty_->setAlignment(Qt::AlignCenter);
    // The note shares the table's grid cell and lies above it, so it lets mouse events through.
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(empty_, 0, 0, Qt::AlignCenter);
    column->addWidget(listArea, 1);

    // The footer.
    auto* footer = new QHBoxLayout;
    lesson_ = new CorvasseButton(QStringLiteral("Учебная МРТ SPIDER 29"), QStringLiteral("graduationcap"), this);
    connect(lesson_, &QPushButton::clicked, this, &DICOMStudyList::openLesson);
    footer->addWidget(lesson_);
    footer->addStretch(1);
    count_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    footer->addWidget(count_);
    column->addLayout(footer);

    // The pane signals belong here because the highlighted row follows the active series, even
    // when the rows stay the same.
    for (auto signal :
         {&DICOMWorkspace::seriesChanged, &DICOMWorkspace::queryChanged, &DICOMWorkspace::showInfoChanged,
          &DICOMWorkspace::panesChanged, &DICOMWorkspace::activePanelChanged, &DICOMWorkspace::studyGenerationChanged})
        connect(workspace_, signal, this, &DICOMStudyList::refresh);
    refresh();
}

// Runs while the child widgets still exist, so a refresh set off by setQuery finds them.
DICOMStudyList::~DICOMStudyList() {
    // A sheet taken away with its screen goes away too.
    if (!workspace_->query().isEmpty()) workspace_->setQuery(QString());
}

void DICOMStudyList::refresh() {
    // Set only when it differs: setText moves the cursor to the end, which would disturb typing in
    // the middle of the text.
    if (search_->text() != workspace_->query()) search_->setText(workspace_->query());
    model_->reload();
    const int rows = static_cast<int>(model_->series().size());
    empty_->setVisible(rows == 0);
    count_->setText(QStringLiteral("Серий в списке · ") + QString::number(rows));
}

// A row outside the list selects nothing but still closes the sheet.
void DICOMStudyList::choose(int row) {
    if (row >= 0 && row < static_cast<int>(model_->series().size())) {
        // A copy, because the selection may emit signals that run refresh, and reload replaces the
        // vector that holds the id.
        const std::string id = model_->series()[static_cast<std::size_t>(row)].id;
        workspace_->selectForPanel(id, std::nullopt, std::nullopt);
    }
    accept();
}

void DICOMStudyList::openLesson() {
    workspace_->openLesson();
    accept();
}

// QDialog's accept and reject both call this, and Escape or the window's close button arrive
// through reject. The query is cleared before QDialog::done hides the sheet and emits finished.
void DICOMStudyList::done(int result) {
    // However the sheet goes away, the next opening starts unfiltered.
    workspace_->setQuery(QString());
    QDialog::done(result);
}

}  // namespace varnholt
