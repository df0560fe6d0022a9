/*
 * Runs the PACS search window around one record, state_, which holds the query, the result pages,
 * the selections and the messages. Handlers change it through free functions such as editQuery,
 * beginSearch and applyPage and then call refresh, which copies the state into the widgets. A
 * search runs in the background under the handle request_, and its result is applied together with
 * the DICOMPACSSearch that started it. Opening a study or series hands a link to the workspace for
 * download and closes the sheet.
 */
#include "dicom_screen/dicom_pacs_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

#include "dicom_screen/dicom_pacs_table.h"
#include "platform/failure_text.h"
#include "platform/tasks/background.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

const QString kServerExample = QStringLiteral("https://pacs.example.org/dicom-web");
const QString kUnknownFailure =
    QStringLiteral("Не удалось получить список из PACS. Проверьте адрес DICOMweb, доступ к сети и формат ответа.");

std::string toStd(const QString& text) { return text.toStdString(); }

CorvasseButton* button(const QString& title, const QString& symbol, QWidget* parent) {
    auto* made = new CorvasseButton(title, symbol, parent);
    // Buttons of a dialog press on Return when focused; only "Найти" may.
    made->setAutoDefault(false);
    return made;
}

}  // namespace

DICOMPACSSheet::DICOMPACSSheet(DICOMWorkspace* workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Поиск в PACS"));
    setMinimumSize(850, 640);
    resize(960, 720);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(12);
    stack->addWidget(buildHeader());
    stack->addWidget(buildFilters());
    stack->addWidget(buildStatus());

    // The models must exist before buildTable attaches them and before the first refresh fills
    // them.
    studyModel_ = new DICOMPACSTableModel(DICOMPACSTableKind::studies, this);
    seriesModel_ = new DICOMPACSTableModel(DICOMPACSTableKind::series, this);
    // pageBar creates the label and both buttons and stores them in the members passed by
    // reference, so it has to run before the connections below use them.
    stack->addWidget(pageBar(QStringLiteral("Исследования"), studyRange_, studyBack_, studyNext_));
    studyTable_ = buildTable(studyModel_, 140);
    // The study table takes three parts of the spare height and the series table two.
    stack->addWidget(studyTable_, 3);

    auto* studyActions = new QHBoxLayout;
    findSeries_ = button(QStringLiteral("Найти серии"), QStringLiteral("list.bullet.rectangle"), this);
    openStudy_ = button(QStringLiteral("Открыть исследование целиком"), QStringLiteral("square.stack.3d.up"), this);
    studyActions->addWidget(findSeries_);
    studyActions->addStretch(1);
    studyActions->addWidget(openStudy_);
    stack->addLayout(studyActions);

    stack->addWidget(pageBar(QStringLiteral("Серии"), seriesRange_, seriesBack_, seriesNext_));
    seriesTable_ = buildTable(seriesModel_, 110);
    stack->addWidget(seriesTable_, 2);

    auto* seriesActions = new QHBoxLayout;
    auto* note = makeLabel(
        QStringLiteral("Поиск отправляет фильтры на указанный сервер. Адрес и выдача хранятся только в этом окне."),
        themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    note->setWordWrap(true);
    openSeries_ = button(QStringLiteral("Открыть серию"), QStringLiteral("arrow.down.circle"), this);
    openSeries_->setProminent(true);
    seriesActions->addWidget(note, 1);
    seriesActions->addWidget(openSeries_);
    stack->addLayout(seriesActions);

    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(searchButton_, &QPushButton::clicked, this, [this] {
        // Checked again here rather than trusting the button, which shows the state as of the last
        // refresh. An empty study means a search for studies, and {0} starts the page list afresh.
        if (canSearch(state_)) search(std::nullopt, {0});
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        // cancel leaves the widgets alone, so the message is set after it and refresh then shows
        // the result.
        cancel();
        state_.message = pacs_text::kCancelled;
        refresh();
    });
    // Passes through edit, so a reset is treated like typing and can end a running search too.
    connect(resetButton_, &QPushButton::clicked, this, [this] { edit(withoutFilters(state_.query)); });
    connect(studyBack_, &QPushButton::clicked, this,
            [this] { search(std::nullopt, previousPages(state_.studyPages)); });
    connect(studyNext_, &QPushButton::clicked, this,
            [this] { search(std::nullopt, nextPages(state_.studyPages, state_.studies)); });
    connect(seriesBack_, &QPushButton::clicked, this,
            [this] { search(state_.selectedStudy, previousPages(state_.seriesPages)); });
    // Paging through series passes the selected study again; without it the search would be for
    // studies.
    connect(seriesNext_, &QPushButton::clicked, this,
            [this] { search(state_.selectedStudy, nextPages(state_.seriesPages, state_.series)); });
    connect(findSeries_, &QPushButton::clicked, this, [this] { search(state_.selectedStudy, {0}); });
    // No series means the whole study; the button for a series passes the selected one.
    connect(openStudy_, &QPushButton::clicked, this, [this] { retrieve(std::nullopt); });
    connect(openSeries_, &QPushButton::clicked, this, [this] { retrieve(state_.selectedSeries); });

    // Both signals affect what refresh derives from the workspace: busy governs the two open
    // buttons, and showInfo the hiding of patient data.
    connect(workspace_, &DICOMWorkspace::busyChanged, this, &DICOMPACSSheet::refresh);
    connect(workspace_, &DICOMWorkspace::showInfoChanged, this, &DICOMPACSSheet::refresh);
    refresh();
    server_->setFocus();
}

// A sheet can be destroyed without having been closed; the running search is then told to stop,
// since its handlers refer to this object.
DICOMPACSSheet::~DICOMPACSSheet() { request_.cancel(); }

QWidget* DICOMPACSSheet::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolLabel(QStringLiteral("server.rack"), QStringLiteral("Поиск в PACS"),
                                   themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), header));
    row->addStretch(1);
    row->addWidget(makeLabel(QStringLiteral("DICOMweb · QIDO-RS / WADO-RS"), themeFont(TextStyle::caption),
                             CorvasseTheme::muted(), header));
    closeButton_ = button(QStringLiteral("Закрыть"), QStringLiteral("xmark.circle"), header);
    row->addWidget(closeButton_);
    return header;
}

// Makes an input that is masked while patient data is hidden. Whatever is created here joins
// masked_, so an input that should stay readable must be built separately, as modality_ is.
QLineEdit* DICOMPACSSheet::field(const QString& title) {
    auto* input = new CorvasseInput(this);
    input->setPlaceholderText(title);
    // Each edit rereads all the inputs. setText does not emit textEdited, so refresh can fill the
    // inputs without starting an edit.
    connect(input, &QLineEdit::textEdited, this, [this] { edit(typedQuery()); });
    masked_.push_back(input);
    return input;
}

QWidget* DICOMPACSSheet::buildFilters() {
    auto* block = new QWidget(this);
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);

    auto* first = new QHBoxLayout;
    server_ = field(QStringLiteral("Адрес DICOMweb, например ") + kServerExample);
    first->addWidget(server_, 1);
    searchButton_ = new CorvasseButton(QStringLiteral("Найти"), QStringLiteral("magnifyingglass"), block);
    searchButton_->setDefault(true);  // the sheet's Return key
    searching_ = new QProgressBar(block);
    // An empty range makes Qt show a moving busy bar, as the length of a search is not known.
    searching_->setRange(0, 0);
    searching_->setTextVisible(false);
    searching_->setFixedSize(48, 6);
    cancelButton_ = button(QStringLiteral("Отмена"), QStringLiteral("xmark.circle"), block);
    first->addWidget(searchButton_);
    first->addWidget(searching_);
    first->addWidget(cancelButton_);
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    patientName_ = field(QStringLiteral("ФИО, например Иванов*"));
    patientID_ = field(QStringLiteral("ID пациента"));
    accession_ = field(QStringLiteral("№ направления"));
    modality_ = new CorvasseInput(block);  // readable in every mode
    modality_->setPlaceholderText(QStringLiteral("Метод, MR или CT"));
    modality_->setMaximumWidth(160);
    connect(modality_, &QLineEdit::textEdited, this, [this] { edit(typedQuery()); });
    for (QLineEdit* input : {patientName_, patientID_, accession_, modality_}) second->addWidget(input, 1);
    rows->addLayout(second);

    auto* third = new QHBoxLayout;
    third->addWidget(makeLabel(QStringLiteral("Дата с"), themeFont(TextStyle::body), CorvasseTheme::text(), block));
    start_ = field(QStringLiteral("ДД.ММ.ГГГГ"));
    start_->setFixedWidth(125);
    third->addWidget(start_);
    third->addWidget(makeLabel(QStringLiteral("по"), themeFont(TextStyle::body), CorvasseTheme::text(), block));
    end_ = field(QStringLiteral("ДД.ММ.ГГГГ"));
    end_->setFixedWidth(125);
    third->addWidget(end_);
    third->addStretch(1);
    auto* hidden = new SymbolLabel(QStringLiteral("eye.slash"), QStringLiteral("Данные скрыты"),
                                   themeFont(TextStyle::caption), CorvasseTheme::muted(), block);
    hiddenNote_ = hidden->textLabel();
    third->addWidget(hidden);
    resetButton_ = button(QStringLiteral("Сбросить фильтры"), QStringLiteral("arrow.counterclockwise"), block);
    third->addWidget(resetButton_);
    rows->addLayout(third);
    return block;
}

QWidget* DICOMPACSSheet::buildStatus() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    statusIcon_ = new QLabel(line);
    const int side = QFontMetrics(themeFont(TextStyle::caption)).height();
    // The picture is drawn once; refresh only shows or hides it.
    statusIcon_->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.triangle"), {side, side},
                                        CorvasseTheme::orange(), devicePixelRatioF()));
    row->addWidget(statusIcon_);
    status_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), line);
    status_->setWordWrap(true);
    row->addWidget(status_, 1);
    return line;
}

// Builds the title line of a table and returns its range label and paging buttons through the
// reference parameters. The caller connects the buttons, as the two tables page differently.
QWidget* DICOMPACSSheet::pageBar(const QString& title, QLabel*& range, CorvasseButton*& back, CorvasseButton*& next) {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(makeLabel(title, themeFont(TextStyle::headline), CorvasseTheme::text(), bar));
    range = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), bar);
    row->addWidget(range);
    row->addStretch(1);
    back = button(QStringLiteral("Назад"), QStringLiteral("chevron.left"), bar);
    next = button(QStringLiteral("Далее"), QStringLiteral("chevron.right"), bar);
    for (CorvasseButton* paging : {back, next}) {
        paging->setControlSize(ControlSize::small);
        row->addWidget(paging);
    }
    return bar;
}

QTableView* DICOMPACSSheet::buildTable(DICOMPACSTableModel* model, int minimumHeight) {
    auto* table = new QTableView(this);
    // setModel gives the view a new selection model, so the connection to selectionModel() below
    // has to come after it. Replacing the model later would lose that connection.
    table->setModel(model);
    table->setMinimumHeight(minimumHeight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // Both tables share one handler; the captured table tells it which selection changed.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, table] { tableSelected(table); });
    // A model reset replaces the columns: lay them out again.
    connect(model, &QAbstractItemModel::modelReset, table,
            [table, model] { layOutPACSColumns(table, model->kind(), model->hidden()); });
    // The model was created before this connection, so the first layout is done by hand.
    layOutPACSColumns(table, model->kind(), model->hidden());
    return table;
}

// Takes the texts exactly as typed; nothing is trimmed or checked here.
QIDOQuery DICOMPACSSheet::typedQuery() const {
    QIDOQuery query;
    query.server = toStd(server_->text());
    query.patientID = toStd(patientID_->text());
    query.patientName = toStd(patientName_->text());
    query.accession = toStd(accession_->text());
    query.modality = toStd(modality_->text());
    query.start = toStd(start_->text());
    query.end = toStd(end_->text());
    return query;
}

void DICOMPACSSheet::edit(QIDOQuery query) {
    // editQuery has no return value to say that it ended the search, so the ticket is kept from
    // before the call and compared afterwards. If it is unchanged, the request in progress goes
    // on.
    const QUuid ticket = state_.ticket;
    editQuery(state_, std::move(query));
    if (state_.ticket != ticket) {  // the edit cancelled the search
        request_.cancel();
        request_ = {};
    }
    refresh();
}

void DICOMPACSSheet::tableSelected(QTableView* table) {
    // refresh itself selects and clears rows, which emits the same signal. Without this guard
    // those changes would be taken for the user's choice and would call refresh from within
    // refresh.
    if (refreshing_) return;
    // An empty selection becomes an empty identifier, so clearing a row also clears the choice in
    // the state.
    const auto rows = table->selectionModel()->selectedRows();
    // The cast holds because buildTable gives these views no other type of model.
    auto* model = static_cast<DICOMPACSTableModel*>(table->model());
    std::optional<std::string> id = rows.isEmpty() ? std::nullopt : model->idAt(rows.front().row());
    if (table == studyTable_)
        selectStudy(state_, std::move(id));
    else
        selectSeries(state_, std::move(id));
    refresh();
}

// Starts a search for studies, or for the series of `study` when one is given. The previous
// request is cancelled first, so a new search replaces the old one. `started` is a separate copy
// of what was asked, which later typing cannot change.
void DICOMPACSSheet::search(std::optional<std::string> study, std::vector<int> pages) {
    request_.cancel();
    const DICOMPACSSearch started = beginSearch(state_, std::move(study), std::move(pages));
    request_ = platform::TaskHandle::make();
    // A copy for the failure handler: by the time it runs, request_ may be empty or belong to a
    // newer search, and it must ask whether its own task was cancelled.
    const platform::TaskHandle task = request_;
    platform::runInBackground<QIDOPage>(
        this, task,
        [started](std::stop_token stop) { return started.query.search(started.study, started.offset(), stop); },
        [this, started](QIDOPage page) {
            applyPage(state_, started, std::move(page));
            // The handle is dropped only when no search is in progress. If a late answer arrives
            // while a newer search runs, that search keeps its handle and can still be cancelled.
            if (!state_.searching) request_ = {};
            refresh();
        },
        [this, started, task](std::exception_ptr error) {
            // A cancelled search reports nothing, whatever ended it.
            applyFailure(state_, started,
                         task.cancelled() ? std::nullopt : platform::failureText(error, kUnknownFailure));
            if (!state_.searching) request_ = {};
            refresh();
        });
    // Shows the busy bar and the cancel button at once, before any answer.
    refresh();
}

// Opens the selected study, or one series of it when `series` is given. When handOver returns
// nothing, the sheet stays open and is merely refreshed.
void DICOMPACSSheet::retrieve(const std::optional<std::string>& series) {
    const std::optional<DICOMPACSHandOver> handed = handOver(state_, series, workspace_->busy());
    if (!handed) {
        refresh();
        return;
    }
    // downloadURL receives only the identifiers, so the address must be in the workspace before
    // the call.
    workspace_->setRemoteURL(QString::fromStdString(handed->url));
    workspace_->downloadURL(handed->study, handed->series);
    // Ends in done, which also cancels a search still running.
    accept();
}

// Ends the search in both places, the state and the background task. It does not refresh, because
// it also serves closing and hiding. Closing calls it twice, from done and then from hideEvent, so
// it must bear repetition.
void DICOMPACSSheet::cancel() {
    cancelSearch(state_);
    request_.cancel();
    request_ = {};
}

// The common end of accept, reject and Escape. The search is cancelled before the dialog is
// hidden.
void DICOMPACSSheet::done(int result) {
    cancel();
    QDialog::done(result);
}

// Covers a sheet hidden by the program without passing through done. Spontaneous events come from
// the window system and leave the search running.
void DICOMPACSSheet::hideEvent(QHideEvent* event) {
    // A window minimised with its sheet does not close the sheet.
    if (!event->spontaneous()) cancel();
    QDialog::hideEvent(event);
}

void DICOMPACSSheet::refresh() {
    // Stays set for the whole function so that tableSelected ignores the selection changes made
    // below. An early return added here would have to clear it, or clicks in the tables would stop
    // having any effect.
    refreshing_ = true;
    const bool hidden = !workspace_->showInfo();
    const bool busy = workspace_->busy();

    // The echo mode changes only what is drawn; text() still returns the real text, so typing and
    // searching work while the data is hidden.
    for (QLineEdit* input : masked_) input->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    const QIDOQuery& query = state_.query;
    const std::pair<QLineEdit*, const std::string*> inputs[] = {{server_, &query.server},
                                                                {patientName_, &query.patientName},
                                                                {patientID_, &query.patientID},
                                                                {accession_, &query.accession},
                                                                {modality_, &query.modality},
                                                                {start_, &query.start},
                                                                {end_, &query.end}};
    for (const auto& [input, text] : inputs) {
        const QString wanted = QString::fromStdString(*text);
        // Equal text is left alone because setText would move the cursor to the end while the user
        // types.
        if (input->text() != wanted) input->setText(wanted);
    }
    // The label's parent is shown or hidden, not the label alone.
    hiddenNote_->parentWidget()->setVisible(hidden);

    // The search button gives its place to the busy bar and the cancel button while a search runs.
    searchButton_->setVisible(!state_.searching);
    searchButton_->setEnabled(canSearch(state_));
    searching_->setVisible(state_.searching);
    cancelButton_->setVisible(state_.searching);

    const bool failed = state_.failure.has_value();
    statusIcon_->setVisible(failed);
    // A failure takes precedence over the ordinary message.
    status_->setText(failed ? *state_.failure : state_.message);
    setForeground(status_, failed ? CorvasseTheme::orange() : CorvasseTheme::muted());

    // The models are filled before rowOf is asked below, so the row numbers belong to the rows now
    // shown.
    studyModel_->show(state_.studies, state_.studyPages, hidden);
    seriesModel_->show(state_.series, state_.seriesPages, hidden);
    studyRange_->setText(pageRange(state_.studies, state_.studyPages));
    seriesRange_->setText(pageRange(state_.series, state_.seriesPages));
    const std::pair<QTableView*, std::optional<int>> selections[] = {
        {studyTable_, studyModel_->rowOf(state_.selectedStudy)},
        {seriesTable_, seriesModel_->rowOf(state_.selectedSeries)}};
    // Selections are kept by identifier and turned back into rows, since a model reset empties the
    // selection of its view. If the state names row 2 and the table has none, row 2 is selected;
    // if the state names none, the table is cleared.
    for (const auto& [table, row] : selections) {
        const auto selected = table->selectionModel()->selectedRows();
        const std::optional<int> shown = selected.isEmpty() ? std::nullopt : std::optional(selected.front().row());
        // Two empty values compare equal too, so a table that already agrees is not touched.
        if (shown == row) continue;
        if (row)
            table->selectRow(*row);
        else
            table->clearSelection();
    }

    studyBack_->setEnabled(canGoBack(state_, state_.studyPages));
    studyNext_->setEnabled(canGoForward(state_, state_.studies));
    seriesBack_->setEnabled(canGoBack(state_, state_.seriesPages));
    seriesNext_->setEnabled(canGoForward(state_, state_.series));
    findSeries_->setEnabled(canFindSeries(state_));
    // Only opening depends on the workspace being busy; searching and paging remain possible
    // during a download.
    openStudy_->setEnabled(canOpenStudy(state_, busy));
    openSeries_->setEnabled(canOpenSeries(state_, busy));
    refreshing_ = false;
}

}  // namespace varnholt
