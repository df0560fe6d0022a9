/*
 * Shows one disc description as a form and sends the doctor's edits back through a binding. An
 * edit goes from the widget's signal to change(), which edits a copy; write() hands a differing
 * copy to the owner, and refresh() then reads the binding again and updates every picker, the
 * level and the visible rows. The widgets listen to activated and textEdited, which only user
 * input emits, so refresh() can set values without causing another write. The measurements are
 * worded once, in the constructor, and refresh() does not update them.
 */
#include "review/mri_disc_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>
#include <span>

#include "platform/utf8_text.h"
#include "review/review_text_limit.h"
#include "support/enum_labels.h"
#include "theme/corvasse_input.h"
#include "theme/eliding_combo_box.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/mri_review_measurements.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 8;
constexpr int kLevelWidth = 140;
// Picker entries carry the enumerator's number as item data, so no offered enumerator may have the
// value -1.
constexpr int kNoChoice = -1;  // the item data of "Не указано"

const QString kCitation =
    QStringLiteral("Fardon DF et al. Lumbar disc nomenclature: version 2.0. Spine J. 2014;14(11):2525–2545.");

template <LabelledEnum Enum>
QString labelOf(Enum value) {
    return platform::utf8Text(rawValue(value));
}

/// Fills `picker` with `options` (after "Не указано" unless `required`) when it does not
/// hold them yet, then selects `chosen`; an absent choice, or one not offered, shows the
/// first entry. Programmatic selection emits no `activated`, so showing never writes.
template <LabelledEnum Enum>
void offer(QComboBox* picker, std::span<const Enum> options, std::optional<Enum> chosen, bool required = false) {
    // Compares the entries by their numbers. For options numbered 0 and 1 the wanted list is -1,
    // 0, 1, or just 0, 1 when a choice is required; an equal list leaves the picker's entries
    // untouched.
    QList<int> wanted;
    if (!required) wanted.append(kNoChoice);
    for (Enum option : options) wanted.append(int(option));
    QList<int> held;
    for (int at = 0; at < picker->count(); ++at) held.append(picker->itemData(at).toInt());
    if (held != wanted) {
        picker->clear();
        if (!required) picker->addItem(QStringLiteral("Не указано"), kNoChoice);
        for (Enum option : options) picker->addItem(labelOf(option), int(option));
    }
    // findData() gives -1 for a value that is not offered. Entry 0 then stands in: "Не указано" in
    // an optional picker, the first option in a required one.
    const int index = chosen ? picker->findData(int(*chosen)) : -1;
    picker->setCurrentIndex(index >= 0 ? index : 0);
}

template <LabelledEnum Enum>
void offer(QComboBox* picker, std::optional<Enum> chosen) {
    static constexpr auto kAll = allCases<Enum>();
    // The span is spelled out because template deduction does not convert a std::array to a span.
    offer(picker, std::span<const Enum>(kAll), chosen);
}

/// The value the entry at `index` stands for; nothing for "Не указано".
template <LabelledEnum Enum>
std::optional<Enum> choiceAt(const QComboBox* picker, int index) {
    // The index must belong to an existing entry, as the one activated delivers does. Without an
    // entry the data reads as 0, which would pass for the enumerator numbered 0.
    const int value = picker->itemData(index).toInt();
    if (value == kNoChoice) return std::nullopt;
    return Enum(value);
}

}  // namespace

MRIDiscEditor::MRIDiscEditor(MRIFinding contour, MRIReviewBinding<MRIDiscDescription> description, QWidget* parent)
    : QWidget(parent), contour_(std::move(contour)), description_(std::move(description)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    const QFont caption = themeFont(TextStyle::caption);
    // Reads the member contour_, because the parameter has already been moved from.
    auto* measurements =
        new SymbolLabel(QStringLiteral("ruler"), reviewMeasurements(contour_), caption, CorvasseTheme::mint(), this);
    measurements->setWordWrap(true);
    column->addWidget(measurements);
    QLabel* explanation =
        makeWrappedLabel(QStringLiteral("Максимум между вершинами. Поперёк — ширина проекции "
                                        "перпендикулярно этому отрезку. Измерена разметка одного среза. "
                                        "Глубина выпячивания и объём не определены."),
                         caption, CorvasseTheme::muted(), this);
    column->addWidget(explanation);

    // The pickers stand beside their titles while the row has room, beneath them once not.
    rows_ = new QFormLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setHorizontalSpacing(kSpacing);
    rows_->setVerticalSpacing(kSpacing);
    rows_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    rows_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(rows_);

    kind_ = addPicker(QStringLiteral("Находка"));
    // This picker has no "Не указано" entry, so a pick always carries a kind; the check only keeps
    // the optional from being dereferenced empty. The other pickers pass an empty choice on, which
    // clears their part.
    connect(kind_, &QComboBox::activated, this, [this](int index) {
        const auto kind = choiceAt<MRIDiscDescription::Kind>(kind_, index);
        if (kind) change([kind](MRIDiscDescription& disc) { disc.setKind(*kind); });
    });

    levelTitle_ = makeLabel(QString(), themeFont(TextStyle::subheadline), CorvasseTheme::text(), this);
    auto* level = new CorvasseInput(this);
    level_ = level;
    level_->setFont(themeFont(TextStyle::subheadline));
    level_->setPlaceholderText(QStringLiteral("Ввод врача"));
    level_->setMaximumWidth(kLevelWidth);
    level_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // A paste that the limit cuts clears the field's undo history: QLineEdit starts its
    // history afresh whenever a validator changes the text.
    limitCharacters(level_, kReviewLevelLimit);
    // Every keystroke is written at once. Capturing text by reference is sound because change()
    // runs the edit before it returns.
    connect(level_, &QLineEdit::textEdited, this, [this](const QString& text) {
        change([&text](MRIDiscDescription& disc) { disc.setLevel(text.toStdString()); });
    });
    // The form puts a title at the top of its row; this one stands as tall as its field.
    levelTitle_->setMinimumHeight(level_->sizeHint().height());
    levelTitle_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows_->addRow(levelTitle_, level_);

    schmorlNote_ = addNote(QStringLiteral("Внутрипозвонковая грыжа. Укажите пластинку выбранного тела позвонка."));
    endplate_ = addPicker(QStringLiteral("Пластинка"));
    connect(endplate_, &QComboBox::activated, this, [this](int index) {
        const auto endplate = choiceAt<MRIDiscDescription::Endplate>(endplate_, index);
        change([endplate](MRIDiscDescription& disc) { disc.setEndplate(endplate); });
    });
    form_ = addPicker(QStringLiteral("Морфология"));
    connect(form_, &QComboBox::activated, this, [this](int index) {
        const auto form = choiceAt<MRIDiscDescription::Form>(form_, index);
        change([form](MRIDiscDescription& disc) { disc.setForm(form); });
    });
    zone_ = addPicker(QStringLiteral("Зона"));
    connect(zone_, &QComboBox::activated, this, [this](int index) {
        const auto zone = choiceAt<MRIDiscDescription::Zone>(zone_, index);
        change([zone](MRIDiscDescription& disc) { disc.setZone(zone); });
    });
    migration_ = addPicker(QStringLiteral("Миграция"));
    connect(migration_, &QComboBox::activated, this, [this](int index) {
        const auto migration = choiceAt<MRIDiscDescription::Migration>(migration_, index);
        change([migration](MRIDiscDescription& disc) { disc.setMigration(migration); });
    });
    side_ = addPicker(QStringLiteral("Сторона пациента"));
    connect(side_, &QComboBox::activated, this, [this](int index) {
        const auto side = choiceAt<MRIDiscDescription::Side>(side_, index);
        change([side](MRIDiscDescription& disc) { disc.setSide(side); });
    });

    fillNote_ = addNote(QStringLiteral("Заполняйте по снимкам. Для каждого очага создайте отдельный контур."));
    citation_ = makeWrappedLabel(kCitation, themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    citation_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A widget added without a title spans both columns, and refresh() later uses that same widget
    // to find the row it shows or hides.
    rows_->addRow(citation_);

    // Must come last: refresh() dereferences every picker, note and label created above, and it
    // gives the pickers their entries.
    refresh();
}

// The picker starts without entries; offer() fills it from refresh().
QComboBox* MRIDiscEditor::addPicker(const QString& title) {
    auto* picker = new ElidingComboBox(title, this);
    rows_->addRow(makeLabel(title, themeFont(TextStyle::subheadline), CorvasseTheme::text(), this), picker);
    return picker;
}

QLabel* MRIDiscEditor::addNote(const QString& text) {
    QLabel* note = makeWrappedLabel(text, themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    rows_->addRow(note);
    return note;
}

// Compares whole descriptions, so picking the entry already chosen writes nothing, while a setter
// that also adjusts another part still counts as a change.
template <class Edit>
void MRIDiscEditor::change(Edit edit) {
    const MRIDiscDescription before = description_.get();
    MRIDiscDescription after = before;
    edit(after);
    if (after != before) write(std::move(after));
}

void MRIDiscEditor::write(MRIDiscDescription description) {
    // The owner replaces an editor only through deleteLater; the guard keeps a write safe
    // should an owner ever delete it at once.
    const QPointer<MRIDiscEditor> alive(this);
    description_.set(std::move(description));
    // Reads back through the binding, so the form shows what the owner now holds rather than what
    // was handed over.
    if (alive) refresh();
}

void MRIDiscEditor::refresh() {
    using Kind = MRIDiscDescription::Kind;
    // One copy serves the whole refresh, so the picks and the row visibility come from the same
    // state.
    const MRIDiscDescription disc = description_.get();
    const Kind kind = disc.kind();

    static constexpr auto kKinds = allCases<Kind>();
    offer(kind_, std::span<const Kind>(kKinds), std::optional<Kind>(kind), true);
    const QString level = QString::fromStdString(disc.level());
    // Typing also arrives here, through change() and write(). Setting an equal text again would
    // move the cursor to the end and drop the undo history at every keystroke.
    if (level_->text() != level) level_->setText(level);
    levelTitle_->setText(kind == Kind::schmorl ? QStringLiteral("Тело позвонка") : QStringLiteral("Уровень диска"));
    offer(endplate_, disc.endplate());
    offer(form_, disc.form());
    offer(zone_, disc.zone());
    offer(migration_, disc.migration());
    // The offered sides can differ after a change of zone; offer() then rebuilds the list, whereas
    // the full lists above stay as first filled.
    offer(side_, disc.allowedSides(), disc.side());

    // A free finding hides the level, side, note and citation. A herniation shows those with form
    // and zone; a Schmorl node shows them with its own note and the endplate instead. Hidden
    // pickers have still been updated above, so a row is current when it appears.
    const bool described = kind != Kind::free;
    rows_->setRowVisible(level_, described);
    rows_->setRowVisible(schmorlNote_, kind == Kind::schmorl);
    rows_->setRowVisible(endplate_, kind == Kind::schmorl);
    rows_->setRowVisible(form_, kind == Kind::herniation);
    rows_->setRowVisible(zone_, kind == Kind::herniation);
    // The description itself decides whether migration applies, so this row follows its rule
    // rather than the kind tested here.
    rows_->setRowVisible(migration_, disc.canDescribeMigration());
    rows_->setRowVisible(side_, described);
    rows_->setRowVisible(fillNote_, described);
    rows_->setRowVisible(citation_, described);
}

}  // namespace varnholt
