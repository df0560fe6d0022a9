/*
 * Keeps a case draft, form_, in step with the input widgets. User edits write into form_ first and
 * then refresh what depends on it: the diagnosis results, the title of the picked code, or the
 * create button. Values the program derives go the other way, from form_ into the widgets, through
 * showDerivedValues and pick. The two directions do not loop because most handlers listen to
 * signals that only user actions send. Changes of the registry, the catalog or the vault's
 * availability run the same refresh methods, and the rules on what the draft means are free
 * functions outside the widget.
 */
#include "case_screen/new_case_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "case_screen/case_screen_model.h"
#include "cases/diagnosis_workspace.h"
#include "cases/patient_workspace.h"
#include "platform/utf8_text.h"
#include "theme/action_icon.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/eliding_combo_box.h"
#include "theme/ground_button.h"
#include "theme/growing_text_input.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/remove_later.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 15;
constexpr int kGoalFewestLines = 2;
constexpr int kGoalMostLines = 4;
constexpr int kResultLineSpacing = 4;
constexpr int kResultSpacing = 2;
constexpr int kResultPadding = 4;
constexpr qreal kResultRadius = 8;
constexpr int kPickerSpacing = 8;

// The shown text is also the value stored in the form. The constructor looks up form_.side in this
// list, so a default worded differently would leave the picker without a selection.
const QStringList& sides() {
    static const QStringList list{QStringLiteral("Правая"), QStringLiteral("Левая"), QStringLiteral("Не определена")};
    return list;
}

// Serves as both label and stored value, like the sides, and is matched against form_.root in the
// constructor.
const QStringList& roots() {
    static const QStringList list{QStringLiteral("S1"), QStringLiteral("L5"), QStringLiteral("Не определён")};
    return list;
}

CorvasseInput* makeInput(const QString& prompt, QWidget* parent) {
    auto* field = new CorvasseInput(parent);
    field->setPlaceholderText(prompt);
    field->setAccessibleName(prompt);
    field->setFont(themeFont(TextStyle::body));
    return field;
}

// The row is a button with two labels laid out inside it. Its accessible name is set by hand
// because the texts sit in those child labels and not in the button.
GroundButton* makeResultRow(const DiagnosisChoice& choice, QWidget* parent) {
    auto* row = makeRowButton(Qt::transparent, kResultRadius, parent);
    const QString code = platform::utf8Text(choice.code);
    const QString title = platform::utf8Text(choice.title);
    row->setObjectName(code);
    row->setAccessibleName(code + QStringLiteral(" ") + title);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(kResultPadding, kResultPadding, kResultPadding, kResultPadding);
    column->setSpacing(kResultLineSpacing);
    for (QLabel* line : {makeLabel(code, themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), row),
                         makeWrappedLabel(title, themeFont(TextStyle::caption2), CorvasseTheme::text(), row)})
        column->addWidget(line);
    return row;
}

}  // namespace

NewCaseFormView::NewCaseFormView(CaseScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto* heading = new SymbolLabel(QStringLiteral("plus.square"), QStringLiteral("Новая операция"),
                                    themeFont(TextStyle::headline), CorvasseTheme::text(), this);
    column->addWidget(heading);

    name_ = makeInput(QStringLiteral("Фамилия Имя Отчество"), this);
    // textEdited is sent for typing but not for setText or clear, so the program can change the
    // field without running this handler.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.name = text;
        refreshCreate();
    });
    column->addWidget(name_);

    query_ = makeInput(QStringLiteral("МКБ-10: код или диагноз"), this);
    // The results are rebuilt at each edit of the query, and the button is checked again because
    // the draft has changed.
    connect(query_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.diagnosisQuery = text;
        refreshResults();
        refreshCreate();
    });
    column->addWidget(query_);

    results_ = new QWidget(this);
    resultsColumn_ = new QVBoxLayout(results_);
    resultsColumn_->setContentsMargins(0, 0, 0, 0);
    resultsColumn_->setSpacing(kResultSpacing);
    column->addWidget(results_);

    title_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::mint(), this);
    column->addWidget(title_);

    goal_ = new GrowingTextInput(QStringLiteral("Цель вмешательства"), kGoalFewestLines, kGoalMostLines, this);
    goal_->setFont(themeFont(TextStyle::body));
    // Unlike textEdited, textChanged is also sent for changes made by the program, so setting this
    // field from code would write into form_.goal too.
    connect(goal_, &QPlainTextEdit::textChanged, this, [this] {
        form_.goal = goal_->toPlainText();
        refreshCreate();
    });
    column->addWidget(goal_);

    direction_ = new ElidingComboBox(QStringLiteral("Направление"), this);
    // activated reports only a user's choice. Refilling the list or setting its index from code
    // therefore leaves form_.directionID alone.
    connect(direction_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) changeDirection(direction_->itemData(index).toString());
    });
    column->addWidget(makePickerRow(QStringLiteral("Направление"), direction_));

    level_ = makeInput(QStringLiteral("Уровень или анатомическая область"), this);
    connect(level_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.level = text; });
    column->addWidget(level_);

    side_ = new ElidingComboBox(QStringLiteral("Сторона"), this);
    side_->addItems(sides());
    connect(side_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) form_.side = side_->itemText(index);
    });
    column->addWidget(makePickerRow(QStringLiteral("Сторона"), side_));

    root_ = new ElidingComboBox(QStringLiteral("Корешок"), this);
    root_->addItems(roots());
    connect(root_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) form_.root = root_->itemText(index);
    });
    // The whole row is kept in a member, since showDerivedValues hides the caption together with
    // the picker.
    rootRow_ = makePickerRow(QStringLiteral("Корешок"), root_);
    column->addWidget(rootRow_);

    create_ = new ActionIcon(
        QStringLiteral("Создать операцию"), QStringLiteral("person.badge.plus"), true, [this] { create(); }, this);
    column->addWidget(create_, 0, Qt::AlignLeft);

    DiagnosisWorkspace& diagnoses = model_.diagnoses();
    // Refilling clears the picker's selection, so the derived values must be shown afterwards to
    // select the form's direction again.
    connect(&diagnoses, &DiagnosisWorkspace::modelsChanged, this, [this] {
        fillDirections();
        showDerivedValues();
    });
    // Results, title and button are all worked out from the diagnosis workspace, so a new catalog
    // renews the three of them.
    connect(&diagnoses, &DiagnosisWorkspace::catalogChanged, this, [this] {
        refreshResults();
        refreshTitle();
        refreshCreate();
    });
    connect(&model_.patients(), &PatientWorkspace::vaultAvailableChanged, this, &NewCaseFormView::refreshCreate);

    // First fill from the draft's defaults. The directions must be in the list before
    // showDerivedValues looks for the form's id in it.
    fillDirections();
    side_->setCurrentIndex(int(sides().indexOf(form_.side)));
    root_->setCurrentIndex(int(roots().indexOf(form_.root)));
    showDerivedValues();
    refreshResults();
    refreshTitle();
    refreshCreate();
}

// Moves the picker from the form into the new holder, so that hiding the holder hides it too. The
// returned row still has to be added to a layout by the caller.
QWidget* NewCaseFormView::makePickerRow(const QString& title, QComboBox* picker) {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPickerSpacing);
    row->addWidget(makeLabel(title, themeFont(TextStyle::subheadline), CorvasseTheme::text(), holder));
    picker->setParent(holder);
    row->addWidget(picker, 1);
    return holder;
}

// Reads the rows from the layout and not from the children of results_, so a row that has left the
// layout but is not yet deleted is not counted. The vector is a separate list, which lets a caller
// change the layout while walking it.
std::vector<GroundButton*> NewCaseFormView::resultRows() const {
    std::vector<GroundButton*> rows;
    for (int index = 0; index < resultsColumn_->count(); ++index)
        if (auto* row = qobject_cast<GroundButton*>(resultsColumn_->itemAt(index)->widget())) rows.push_back(row);
    return rows;
}

// The title is what the user sees and the id travels as item data, which is what changeDirection
// and findData work with. Without a registry the list stays empty.
void NewCaseFormView::fillDirections() {
    direction_->clear();
    if (const auto& registry = model_.diagnoses().models())
        for (const NeurosurgicalDirection& direction : registry->directions)
            direction_->addItem(platform::utf8Text(direction.title), platform::utf8Text(direction.id));
}

// Choosing the current direction again returns at once, so a level the user typed is not run
// through the direction's rule a second time. For a real change the new id is stored first, then
// the level is derived from it and from the old level, and the widgets follow.
void NewCaseFormView::changeDirection(const QString& directionID) {
    if (directionID == form_.directionID) return;
    form_.directionID = directionID;
    form_.level = levelForDirection(directionID, form_.level);
    showDerivedValues();
}

void NewCaseFormView::showDerivedValues() {
    // An id the registry does not list shows no entry; the form keeps it all the same.
    direction_->setCurrentIndex(direction_->findData(form_.directionID));
    // Written only when it differs, because setText would move the cursor and drop the undo
    // history of an unchanged field.
    if (level_->text() != form_.level) level_->setText(form_.level);
    // The root applies to spine directions alone. Hiding the row leaves form_.root as it is.
    rootRow_->setVisible(isSpineDirection(form_.directionID));
}

// Picking a result fills the draft, shows the new query text, and then renews the parts that
// depend on the diagnosis.
void NewCaseFormView::pick(const QString& code) {
    const QString direction = form_.directionID;
    pickDiagnosis(form_, code, model_.diagnoses());
    // setText sends no textEdited, so the query handler does not run and the picked diagnosis is
    // not treated as a new search.
    query_->setText(form_.diagnosisQuery);
    // The pick may have moved the direction; that change runs the direction's rule too.
    const QString picked = form_.directionID;
    // The former id is put back so that changeDirection sees a difference. If the pick moved A to
    // B, form_ returns to A and changeDirection(B) applies the level rule; with B left in place it
    // would return early. A pick that kept A does nothing here.
    form_.directionID = direction;
    changeDirection(picked);
    refreshResults();
    refreshTitle();
    refreshCreate();
}

// The button's handler. The draft and both workspaces go to createCase, after which the name field
// is emptied for the next case.
void NewCaseFormView::create() {
    createCase(form_, model_.diagnoses(), model_.patients());
    // clear sends no textEdited, so this empties the widget only; form_.name stays as createCase
    // left it.
    name_->clear();
    refreshCreate();
}

void NewCaseFormView::refreshResults() {
    // The pressed row may be what changed the results.
    for (GroundButton* row : resultRows()) removeLater(row, resultsColumn_);
    // When the draft calls for no results, the old rows are still removed and none are added.
    const bool shown = showsDiagnosisResults(form_);
    if (shown)
        for (const DiagnosisChoice& choice : model_.diagnoses().search(form_.diagnosisQuery)) {
            GroundButton* row = makeResultRow(choice, results_);
            // The handler holds its own copy of the code, so a click does not depend on `choice`,
            // which ends with its loop step.
            const QString code = platform::utf8Text(choice.code);
            connect(row, &QAbstractButton::clicked, this, [this, code] { pick(code); });
            resultsColumn_->addWidget(row);
        }
    // An empty holder is hidden, so no extra spacing is left between the query and the next field.
    // This also covers a search that finds nothing.
    results_->setVisible(resultsColumn_->count() > 0);
}

// The title appears only when a code is picked, the catalog is there and it knows the code. In the
// other cases the label is emptied and hidden.
void NewCaseFormView::refreshTitle() {
    const auto& catalog = model_.diagnoses().catalog();
    std::optional<std::string> title;
    if (!form_.diagnosisCode.isEmpty() && catalog) title = catalog->title(form_.diagnosisCode.toStdString());
    title_->setText(title ? platform::utf8Text(*title) : QString());
    title_->setVisible(title.has_value());
}

// The state is computed anew from the draft and both workspaces at each call, so callers need not
// know which condition changed.
void NewCaseFormView::refreshCreate() {
    create_->setEnabled(canCreateCase(form_, model_.diagnoses(), model_.patients()));
}

}  // namespace varnholt
