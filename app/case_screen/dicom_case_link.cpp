/*
 * Attaches a snapshot of the viewer's study to one chosen card. The constructor builds the parts
 * shown in every state; the first show event takes the snapshot and builds the rest, so the
 * members made in buildSource() stay null before that and after a failed snapshot. Changes in the
 * store, the viewer or the form lead to refresh(), which derives the widgets from selectedID_,
 * source_, error_ and saving_. save() hands the work to the store under saving_, and finishSave()
 * either closes the sheet or shows why it failed.
 */
#include "case_screen/dicom_case_link.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "case_screen/case_screen_model.h"
#include "case_screen/link_identity_box.h"
#include "case_screen/patient_name_check.h"
#include "cases/patient_workspace.h"
#include "dicom/dicom_error.h"
#include "platform/utf8_text.h"
#include "support/cancelled.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/fraction_bar.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

constexpr int kWidth = 700;
constexpr int kInset = 26;
constexpr int kBlockSpacing = 18;
constexpr int kProgressWidth = 190;

// Rethrows the stored exception to sort it by type: a cancellation has its own message, a
// DICOMError shows its own text, and anything else gets the general one. The pointer must not be
// null, which finishSave() checks before calling.
QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return QString::fromUtf8(kAttachCancelledMessage);
    } catch (const DICOMError& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QString::fromUtf8(kAttachFailedMessage);
    }
}

SymbolLabel* captionLine(const QString& symbol, const QColor& colour, QWidget* parent) {
    auto* label = new SymbolLabel(symbol, {}, themeFont(TextStyle::caption), colour, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

DICOMCaseLink::DICOMCaseLink(CaseScreenModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(QStringLiteral("Прикрепить исследование к операции"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kInset, kInset, kInset, kInset);
    stack->setSpacing(kBlockSpacing);
    // The layout is kept from imposing a size on the window, because fitHeight() works out and
    // fixes the size itself.
    stack->setSizeConstraint(QLayout::SetNoConstraint);

    auto* header = new SymbolLabel(QStringLiteral("paperclip"), QStringLiteral("Прикрепить исследование к операции"),
                                   themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), this);
    header->setWordWrap(true);
    stack->addWidget(header);

    errorLine_ = captionLine(QStringLiteral("exclamationmark.triangle"), CorvasseTheme::orange(), this);
    errorLine_->setObjectName(QStringLiteral("errorLine"));
    stack->addWidget(errorLine_);
    vaultStatus_ = makeWrappedLabel({}, themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    vaultStatus_->setObjectName(QStringLiteral("vaultStatus"));
    stack->addWidget(vaultStatus_);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    cancel_ = new CorvasseButton(QStringLiteral("Отмена"), QStringLiteral("xmark.circle"), this);
    // In a dialog, Enter in another field can press an auto-default button. Turning this off here
    // and on the attach button means neither action starts that way.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QAbstractButton::clicked, this, &DICOMCaseLink::cancel);
    controls->addWidget(cancel_);
    controls->addStretch(1);
    progress_ = makeFractionBar(kProgressWidth, this);
    controls->addWidget(progress_);
    attach_ = new CorvasseButton(QStringLiteral("Прикрепить"), QStringLiteral("paperclip"), this);
    attach_->setProminent(true);
    attach_->setAutoDefault(false);
    connect(attach_, &QAbstractButton::clicked, this, &DICOMCaseLink::save);
    controls->addWidget(attach_);
    stack->addLayout(controls);

    PatientWorkspace& store = model_.patients();
    // The picker is refilled before the refresh, so that its rows and the rest of the form show
    // the same records. Both calls cope with a form that is not built yet.
    connect(&store, &PatientWorkspace::recordsChanged, this, [this] {
        fillPicker();
        refresh();
    });
    for (auto change : {&PatientWorkspace::vaultAvailableChanged, &PatientWorkspace::statusChanged,
                        &PatientWorkspace::transferIDChanged})
        connect(&store, change, this, &DICOMCaseLink::refresh);
    // A tick of the transfer changes the bar alone; laying the sheet out anew for each would be wasted.
    connect(&store, &PatientWorkspace::transferFractionChanged, this, &DICOMCaseLink::showProgress);
    connect(&model_.viewer(), &DICOMWorkspace::busyChanged, this, &DICOMCaseLink::refresh);
    // Runs without a snapshot: the attach button starts disabled, the error line hidden, and the
    // window gets a height for the frame alone.
    refresh();
}

DICOMCaseLink::~DICOMCaseLink() = default;

void DICOMCaseLink::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A widget can receive several show events, for instance after being hidden; started_ keeps
    // the snapshot and the form from being made twice.
    if (!started_) start();
}

void DICOMCaseLink::start() {
    started_ = true;
    DICOMWorkspace& viewer = model_.viewer();
    viewer.stopCine();
    // Read once, as a starting choice; a later change of the store's selection does not move the
    // picker. It has to come before buildSource(), whose fillPicker() looks for this id.
    if (const PatientRehearsal* selected = model_.patients().selected()) selectedID_ = selected->id;
    try {
        // A refusal arrives as DICOMError. source_ then stays empty, no form is built, the error
        // line carries the reason and attaching stays disabled.
        source_ = LinkSource::make(viewer);
    } catch (const DICOMError& failure) {
        error_ = QString::fromUtf8(failure.what());
    }
    if (source_) buildSource();
    refresh();
}

// Needs source_ to hold a value and runs once, from start(). It makes two alternatives, the empty
// block and the form, and refresh() shows one of them depending on whether the store has records.
void DICOMCaseLink::buildSource() {
    sourceBlock_ = new QWidget(this);
    auto* lines = new QVBoxLayout(sourceBlock_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kBlockSpacing);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(
        makeWrappedLabel(source_->title, themeFont(TextStyle::headline), CorvasseTheme::text(), sourceBlock_));
    // For 3 series and 240 documents this reads "Серий 3 · файлов 240".
    heading->addWidget(makeWrappedLabel(
        QStringLiteral("Серий %1 · файлов %2").arg(source_->seriesCount).arg(qsizetype(source_->documents.size())),
        themeFont(TextStyle::caption), CorvasseTheme::muted(), sourceBlock_));
    lines->addLayout(heading);

    auto* emptyBlock = new QWidget(sourceBlock_);
    emptyBlock->setObjectName(QStringLiteral("noCards"));
    auto* emptyLines = new QVBoxLayout(emptyBlock);
    emptyLines->setContentsMargins(0, 0, 0, 0);
    emptyLines->setSpacing(12);
    empty_ = new ContentUnavailable(QStringLiteral("person.crop.rectangle.badge.plus"), QStringLiteral("Нет карточек"),
                                    emptyBlock);
    empty_->setDescription(QStringLiteral("Создайте операцию, затем вернитесь к открытому исследованию."));
    emptyLines->addWidget(empty_);
    toPatients_ =
        new CorvasseButton(QStringLiteral("К операциям"), QStringLiteral("person.text.rectangle"), emptyBlock);
    toPatients_->setAutoDefault(false);
    connect(toPatients_, &QAbstractButton::clicked, this, &DICOMCaseLink::showPatients);
    emptyLines->addWidget(toPatients_, 0, Qt::AlignHCenter);
    lines->addWidget(emptyBlock);

    form_ = new QWidget(sourceBlock_);
    form_->setObjectName(QStringLiteral("form"));
    auto* form = new QVBoxLayout(form_);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(kBlockSpacing);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(12);
    pickerRow->addWidget(
        makeLabel(QStringLiteral("Операция"), themeFont(TextStyle::body), CorvasseTheme::text(), form_));
    picker_ = new QComboBox(form_);
    // The width hint comes from the minimum of 20 characters set below, not from the longest
    // entry, so a long full name does not ask for a wider form.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(20);
    pickerRow->addWidget(picker_, 1);
    form->addLayout(pickerRow);
    fillPicker();
    // Each row carries its card's id as text, and that id is what reaches choose(). Row numbers
    // would not do, as they shift when the records change.
    connect(picker_, &QComboBox::currentIndexChanged, this,
            [this](int index) { choose(UUID::parse(picker_->itemData(index).toString().toStdString())); });

    identity_ = new LinkIdentityBox(*source_, form_);
    form->addWidget(identity_);
    notice_ = captionLine({}, CorvasseTheme::orange(), form_);
    notice_->setObjectName(QStringLiteral("notice"));
    form->addWidget(notice_);
    confirmation_ = new QCheckBox(
        source_->teaching ? QStringLiteral("Подтверждаю выбор карточки для учебной копии")
                          : QStringLiteral("Я сверил данные пациента и подтверждаю принадлежность исследования"),
        form_);
    connect(confirmation_, &QCheckBox::toggled, this, &DICOMCaseLink::refresh);
    form->addWidget(confirmation_);
    storageNote_ = makeWrappedLabel(model_.patients().qaMode()
                                        ? QStringLiteral("Режим примера. Копия доступна в этой сессии.")
                                        : QStringLiteral("Зашифрованная копия останется на устройстве. Новые версии "
                                                         "репетиции сохранят ссылку на неё."),
                                    themeFont(TextStyle::caption), CorvasseTheme::muted(), form_);
    storageNote_->setObjectName(QStringLiteral("storageNote"));
    form->addWidget(storageNote_);
    lines->addWidget(form_);

    // Index 1 puts the block between the header, at 0, and the error line. The cast is valid
    // because the constructor installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, sourceBlock_);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly,
    // and this runs during the sheet's show event.
    sourceBlock_->show();
}

void DICOMCaseLink::fillPicker() {
    if (!picker_) return;
    // Without the block, clear() and the new current index would emit currentIndexChanged and
    // reach choose(), which could drop the selection and the confirmation on a mere refill.
    const QSignalBlocker quiet(picker_);
    picker_->clear();
    picker_->addItem(QStringLiteral("Выберите карточку"), QString());
    // Row 0 is the prompt and stays current when no record matches. If the third record matches,
    // the count is 4 after adding it and its row is 3. A selectedID_ whose card has gone is left
    // as it is.
    int chosen = 0;
    for (const PatientRehearsal& record : model_.patients().records()) {
        picker_->addItem(
            platform::utf8Text(record.fullName) + QStringLiteral(" · ") + platform::utf8Text(record.pseudonym()),
            QString::fromStdString(record.id.text()));
        if (selectedID_ == record.id) chosen = picker_->count() - 1;
    }
    picker_->setCurrentIndex(chosen);
}

void DICOMCaseLink::choose(std::optional<UUID> id) {
    // Choosing the same card again changes nothing, so the tick and a shown error survive.
    if (id == selectedID_) return;
    selectedID_ = id;
    // A confirmation belongs to the card it was given for.
    if (confirmation_) {
        // The toggled signal would run refresh() while the old error is still set; with it
        // blocked, the single call at the end covers both changes.
        const QSignalBlocker quiet(confirmation_);
        confirmation_->setChecked(false);
    }
    error_.reset();
    refresh();
}

// Looked up by id on each use instead of being stored, since the result points into the store's
// records and those can change between calls.
const PatientRehearsal* DICOMCaseLink::patient() const {
    if (!selectedID_) return nullptr;
    for (const PatientRehearsal& record : model_.patients().records())
        if (record.id == *selectedID_) return &record;
    return nullptr;
}

// Can run in any state and repeatedly: widgets made by buildSource() are touched only behind a
// null check.
void DICOMCaseLink::refresh() {
    const PatientWorkspace& store = model_.patients();
    const PatientRehearsal* chosen = patient();
    const bool saving = static_cast<bool>(saving_);

    if (sourceBlock_) {
        const bool noCards = store.records().empty();
        // The parent is the block that also holds the "К операциям" button, so the message and the
        // button appear and vanish together.
        empty_->parentWidget()->setVisible(noCards);
        form_->setVisible(!noCards);
        picker_->setEnabled(!saving);
        identity_->setPatient(chosen);
        // Teaching studies come first, so their patient name is never compared with the card's.
        // Otherwise the names are compared only once a card is chosen.
        if (source_->teaching) {
            notice_->setSymbolName(QStringLiteral("graduationcap"));
            notice_->setText(
                QStringLiteral("Открытый учебный случай SPIDER 29. В карточку будет добавлена учебная копия."));
            notice_->setVisible(true);
        } else if (chosen && patientNamesDiffer(source_->name, platform::utf8Text(chosen->fullName))) {
            notice_->setSymbolName(QStringLiteral("exclamationmark.triangle"));
            notice_->setText(
                QStringLiteral("ФИО различаются. Сверьте ID пациента, дату рождения и источник исследования."));
            notice_->setVisible(true);
        } else {
            notice_->setVisible(false);
        }
        confirmation_->setEnabled(chosen != nullptr && !saving);
    }

    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
    vaultStatus_->setText(store.status());
    vaultStatus_->setVisible(!store.vaultAvailable());
    // Visible only for this sheet's own attach, although the fraction it displays is the store's
    // and may belong to another transfer.
    progress_->setVisible(saving);
    showProgress();
    const bool confirmed = confirmation_ && confirmation_->isChecked();
    // A tick alone is not enough: if the chosen card leaves the store, chosen turns null and the
    // button goes off. A busy viewer or another transfer disables it too, and the signals
    // connected in the constructor bring it back afterwards.
    attach_->setEnabled(source_.has_value() && confirmed && chosen != nullptr && !saving && !model_.viewer().busy() &&
                        store.vaultAvailable() && !store.transferID());
    // Comes last, because the height depends on which lines are visible and on the texts set
    // above.
    fitHeight();
}

void DICOMCaseLink::showProgress() { showFraction(progress_, model_.patients().transferFraction()); }

void DICOMCaseLink::fitHeight() {
    // A window does not take the height its wrapping lines need at its width by itself.
    // A text changed deep inside leaves the sizes its enclosing widgets remember stale
    // until their layout requests have gone up one by one; the height is wanted now.
    for (QWidget* child : findChildren<QWidget*>()) child->updateGeometry();
    QLayout* stack = layout();
    stack->invalidate();
    // Labels that wrap make the height depend on the width, so it is asked for at kWidth; the
    // plain size hint serves when nothing in the layout does. Both totals include the layout's
    // margins. A fixed size also keeps the user from resizing the sheet.
    setFixedSize(kWidth,
                 stack->hasHeightForWidth() ? stack->totalHeightForWidth(kWidth) : stack->totalSizeHint().height());
}

void DICOMCaseLink::save() {
    const PatientRehearsal* chosen = patient();
    if (!confirmation_ || !confirmation_->isChecked() || !source_ || !chosen || saving_) return;
    DICOMAttachment attachment =
        DICOMAttachment::make(chosen->id, source_->title.toStdString(), int64_t(source_->documents.size()),
                              source_->studyUID, source_->patientID, source_->seriesUID);
    // Copied before the transfer starts, because chosen points into the store and may no longer be
    // valid when the answer comes.
    const QString pseudonym = platform::utf8Text(chosen->pseudonym());
    error_.reset();
    // Set before refresh(), which reads it to lock the picker and the confirmation and to show the
    // bar, and before the store receives it as the task to run under.
    saving_ = platform::TaskHandle::make();
    refresh();
    // The store may answer after the sheet is gone (its window closed meanwhile).
    model_.patients().attachDICOM(attachment, source_->documents, saving_,
                                  [self = QPointer<DICOMCaseLink>(this), pseudonym](std::exception_ptr error) {
                                      if (self) self->finishSave(error, pseudonym);
                                  });
}

void DICOMCaseLink::finishSave(std::exception_ptr error, const QString& pseudonym) {
    if (!error) {
        model_.viewer().reportStatus(QString::fromUtf8(kAttachedStatusPrefix) + pseudonym);
        // Emptied before accept(), so that slots on the dialog's accepted or finished signals
        // already find saving() false.
        saving_ = {};
        accept();
        return;
    }
    // The sheet stays open with the card and the tick kept, so the attach can be tried again once
    // refresh() finds saving_ empty.
    error_ = failureText(error);
    saving_ = {};
    refresh();
}

// During an attach this only asks the task to stop; saving_ stays set and the sheet open until the
// store answers and finishSave() shows the outcome.
void DICOMCaseLink::cancel() {
    if (saving_) {
        saving_.cancel();
        return;
    }
    QDialog::reject();
}

void DICOMCaseLink::showPatients() {
    // The sheet is dismissed first, so that the model is not asked to change screens from beneath
    // an open dialog.
    QDialog::reject();
    model_.showPatients();
}

// Escape in a QDialog ends up here, so this guard covers the keyboard; closeEvent() covers the
// window's close button.
void DICOMCaseLink::reject() {
    if (saving_) return;
    QDialog::reject();
}

void DICOMCaseLink::closeEvent(QCloseEvent* event) {
    if (saving_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace varnholt
