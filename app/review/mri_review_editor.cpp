/*
 * Builds the form for one review item and keeps it in step with a record owned elsewhere. The
 * constructor lays out the widgets, choosing the upper part by the kind of the item's source, and
 * ends in refresh. Typing goes through change, which edits a copy and writes it only if it
 * differs; the buttons that alter the record go through write directly. Write hands the record to
 * the owner and then refreshes by reading it back, so the widgets show what the owner holds. The
 * one thing kept here is editing_, which holds the correction fields open while the record has no
 * correction.
 */
#include "review/mri_review_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <variant>

#include "review/mri_decision_style.h"
#include "review/mri_disc_editor.h"
#include "review/review_text_input.h"
#include "review/review_text_limit.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

using Decision = MRIReviewRecord::Decision;

constexpr int kSpacing = 8;

/// What a dataset grading cannot prove, by its grading key; empty for most keys.
QString gradingWarning(const std::string& field) {
    // Keys are compared exactly, case included. A key that matches none yields an empty string,
    // which makes buildGrading hide the warning label.
    if (field == "Disc herniation")
        return QStringLiteral(
            "В аннотации есть только признак грыжи. Для размеров и локализации обведите сам "
            "очаг на снимке.");
    if (field == "UP endplate" || field == "LOW endplate")
        return QStringLiteral("По этой отметке нельзя отдельно подтвердить узел Шморля.");
    return {};
}

/// Two buttons side by side in the middle of their row.
QHBoxLayout* centredPair(QWidget* first, QWidget* second) {
    // The row is made without a parent: the caller's addLayout takes it over, and both buttons
    // already belong to the box it goes into.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addStretch(1);
    row->addWidget(first);
    row->addWidget(second);
    row->addStretch(1);
    return row;
}

}  // namespace

MRIReviewEditor::MRIReviewEditor(MRIReviewItem item, MRIReviewBinding<MRIReviewRecord> record, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), record_(std::move(record)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(makeLabel(QStringLiteral("Предварительный диагноз"),
                                themeFont(TextStyle::subheadline, QFont::Bold), CorvasseTheme::text(), this));

    // Just one of the two builders runs. The other's pointers stay null, and refresh relies on a
    // null disc_ to recognise a grading.
    if (const auto* contour = std::get_if<MRIReviewContour>(&item_.source))
        buildContour(*contour);
    else
        buildGrading(std::get<SPIDERObservation>(item_.source));

    decision_ = new SymbolLabel(QString(), QString(), themeFont(TextStyle::subheadline, QFont::DemiBold),
                                CorvasseTheme::muted(), this);
    column->addWidget(decision_);

    note_ = new ReviewTextInput(QStringLiteral("Заметка врача"), kReviewTextLimit, this);
    // The edit captures text by reference, which holds because change runs it before returning.
    connect(note_, &ReviewTextInput::edited, this,
            [this](const QString& text) { change([&text](MRIReviewRecord& r) { r.setNote(text); }); });
    column->addWidget(note_);

    // Both groups are built once and stay in the column; refresh shows one and hides the other.
    column->addWidget(buildCorrection());
    column->addWidget(buildDecisionButtons());

    reset_ = new CorvasseButton(QStringLiteral("Сбросить запись"), QStringLiteral("arrow.counterclockwise"), this);
    connect(reset_, &QAbstractButton::clicked, this, &MRIReviewEditor::resetRecord);
    column->addWidget(reset_, 0, Qt::AlignLeft);

    // Must come last: refresh uses the decision, note, correction and button pointers without null
    // checks.
    refresh();
}

void MRIReviewEditor::buildContour(const MRIReviewContour& contour) {
    // The cast holds because the constructor installs a QVBoxLayout on this widget before it calls
    // the builder.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The disc editor gets a binding narrowed to the record's disc. Its writes pass through
    // change, so they start from the owner's current record, and a description that leaves the
    // record equal is not written.
    disc_ = new MRIDiscEditor(
        contour.finding,
        {[this] { return record_.get().disc; },
         [this](MRIDiscDescription disc) { change([&disc](MRIReviewRecord& r) { r.setDisc(std::move(disc)); }); }},
        this);
    column->addWidget(disc_);
    // Made without a placeholder, since refresh picks one by the kind of disc description each
    // time.
    manual_ = new ReviewTextInput(QString(), kReviewTextLimit, this);
    connect(manual_, &ReviewTextInput::edited, this,
            [this](const QString& text) { change([&text](MRIReviewRecord& r) { r.setManual(text); }); });
    column->addWidget(manual_);
}

void MRIReviewEditor::buildGrading(const SPIDERObservation& grading) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    gradingTitle_ = makeWrappedLabel(QString::fromStdString(grading.title), themeFont(TextStyle::body, QFont::Bold),
                                     CorvasseTheme::text(), this);
    column->addWidget(gradingTitle_);
    const QString warning = gradingWarning(grading.field);
    warning_ = makeWrappedLabel(warning, themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    warning_->setVisible(!warning.isEmpty());
    column->addWidget(warning_);
}

QWidget* MRIReviewEditor::buildCorrection() {
    // Parent of all the correction widgets, so that one setVisible call switches the whole mode.
    correctionBox_ = new QWidget(this);
    auto* column = new QVBoxLayout(correctionBox_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    correction_ = new ReviewTextInput(QStringLiteral("Исправленная формулировка"), kReviewTextLimit, correctionBox_);
    connect(correction_, &ReviewTextInput::edited, this, [this](const QString& text) {
        // Typing keeps the fields open even when it empties the correction.
        editing_ = true;
        // The flag has to be set before this call, because change may end in refresh, which would
        // hide the box as soon as the text became empty.
        change([&text](MRIReviewRecord& r) { r.setCorrection(text); });
    });
    column->addWidget(correction_);
    column->addWidget(makeWrappedLabel(QStringLiteral("Для исправления добавьте формулировку и заметку."),
                                       themeFont(TextStyle::caption), CorvasseTheme::muted(), correctionBox_));
    acceptCorrection_ =
        new CorvasseButton(QStringLiteral("Принять правку"), QStringLiteral("checkmark"), correctionBox_);
    connect(acceptCorrection_, &QAbstractButton::clicked, this, [this] { decide(Decision::corrected); });
    dropCorrection_ = new CorvasseButton(QStringLiteral("Отмена"), QStringLiteral("xmark"), correctionBox_);
    connect(dropCorrection_, &QAbstractButton::clicked, this, &MRIReviewEditor::dropCorrection);
    column->addLayout(centredPair(acceptCorrection_, dropCorrection_));
    return correctionBox_;
}

QWidget* MRIReviewEditor::buildDecisionButtons() {
    decisionButtons_ = new QWidget(this);
    auto* column = new QVBoxLayout(decisionButtons_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    confirm_ = new CorvasseButton(QStringLiteral("Подтвердить"), QStringLiteral("checkmark.circle"), decisionButtons_);
    confirm_->setProminent(true);
    connect(confirm_, &QAbstractButton::clicked, this, [this] { decide(Decision::confirmed); });
    column->addWidget(confirm_);
    reject_ = new CorvasseButton(QStringLiteral("Отклонить"), QStringLiteral("xmark.circle"), decisionButtons_);
    connect(reject_, &QAbstractButton::clicked, this, [this] { decide(Decision::rejected); });
    correct_ = new CorvasseButton(QStringLiteral("Исправить"), QStringLiteral("pencil"), decisionButtons_);
    // Opening the fields writes nothing to the record; the mode lives in editing_ alone. The
    // refresh precedes setFocus so that the box is already visible when its field takes the focus.
    connect(correct_, &QAbstractButton::clicked, this, [this] {
        editing_ = true;
        refresh();
        correction_->setFocus(Qt::OtherFocusReason);
    });
    column->addLayout(centredPair(reject_, correct_));
    return decisionButtons_;
}

template <class Edit>
void MRIReviewEditor::change(Edit edit) {
    // The original is kept for comparison: an edit that leaves the record equal reaches neither
    // the owner nor refresh.
    const MRIReviewRecord before = record_.get();
    MRIReviewRecord after = before;
    edit(after);
    if (after != before) write(std::move(after));
}

void MRIReviewEditor::write(MRIReviewRecord record) {
    // The owner replaces an editor only through deleteLater; the guard keeps a write safe
    // should an owner ever delete it at once.
    const QPointer<MRIReviewEditor> alive(this);
    record_.set(std::move(record));
    // Reads the record back through the binding, so the fields show what the owner kept even if it
    // differs from what was handed over.
    if (alive) refresh();
}

void MRIReviewEditor::decide(Decision decision) {
    MRIReviewRecord record = record_.get();
    // The same test enables the buttons in refresh. It is repeated on a fresh read, so that a
    // record changed since then is judged as it now stands.
    if (record.canDecide(decision, item_)) record.decision = decision;
    write(std::move(record));
}

void MRIReviewEditor::dropCorrection() {
    // Cleared before the write, whose refresh decides the mode from this flag. It uses write
    // rather than change because "Исправить" followed at once by "Отмена" leaves the record equal:
    // change would skip the refresh and the fields would stay open.
    editing_ = false;
    MRIReviewRecord record = record_.get();
    record.setCorrection(QString());
    write(std::move(record));
}

void MRIReviewEditor::resetRecord() {
    // Without this the fields would stay open after a reset, although the new record has no
    // correction.
    editing_ = false;
    write(MRIReviewRecord());
}

// Has to stay the same condition as the one in refresh, which works on its own copy of the record.
bool MRIReviewEditor::correcting() const { return editing_ || !record_.get().correction.isEmpty(); }

void MRIReviewEditor::refresh() {
    const MRIReviewRecord record = record_.get();
    // manual_ is created together with disc_, so this one check covers both.
    if (disc_) {
        disc_->refresh();
        manual_->setPlaceholderText(record.disc.kind() == MRIDiscDescription::Kind::free
                                        ? QStringLiteral("Формулировка врача по контуру")
                                        : QStringLiteral("Дополнение врача"));
        manual_->setAccessibleName(manual_->placeholderText());
        manual_->showText(record.manual);
    }

    const MRIDecisionStyle style = decisionStyle(record.decision);
    decision_->setSymbolName(style.symbol);
    decision_->setText(style.label);
    decision_->setColour(style.colour);

    note_->showText(record.note);
    correction_->showText(record.correction);

    // A stored correction opens the fields even in a new editor, where editing_ is still false.
    // With neither the flag nor a text, the decision buttons are shown.
    const bool correcting = editing_ || !record.correction.isEmpty();
    correctionBox_->setVisible(correcting);
    decisionButtons_->setVisible(!correcting);
    acceptCorrection_->setEnabled(record.canDecide(Decision::corrected, item_));
    dropCorrection_->setText(record.decision == Decision::corrected ? QStringLiteral("Снять правку")
                                                                    : QStringLiteral("Отмена"));
    confirm_->setEnabled(record.canDecide(Decision::confirmed, item_));
    reject_->setEnabled(record.canDecide(Decision::rejected, item_));
    // A default record has nothing to clear, so the button is enabled only when some part differs
    // from it.
    reset_->setEnabled(record != MRIReviewRecord());
}

}  // namespace varnholt
