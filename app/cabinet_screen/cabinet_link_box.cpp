/*
 * Links one cabinet entry to the selected case in two steps: a first button asks for confirmation,
 * a second one saves. The box stores no step of its own; rebuild() derives what to show from the
 * selected case, its saved links, the screen's confirm() and the workspace. Buttons change that
 * outside state, and its signals bring rebuild() back. The order of checks is no case, link
 * already saved, question open, and last the button that starts linking.
 */
#include "cabinet_screen/cabinet_link_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "cabinet/cabinet_link.h"
#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "cases/case_records.h"
#include "cases/patient_workspace.h"
#include "theme/colour_opacity.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/remove_later.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 8;
constexpr int kMargin = 12;
constexpr qreal kRadius = 10;
constexpr qreal kGroundOpacity = 0.05;

QString caseName(const PatientRehearsal& patient, CabinetKind kind) {
    const QString pseudonym = QString::fromStdString(patient.pseudonym());
    // A research project never sees the patient's name, not even on this screen.
    if (kind == CabinetKind::projects) return pseudonym;
    return QString::fromStdString(patient.fullName) + QStringLiteral(" · ") + pseudonym;
}

QString confirmationQuestion(CabinetKind kind) {
    return kind == CabinetKind::projects
               ? QStringLiteral("Сохранить ссылку на проект локально? Данные пациента в проект не отправляются.")
               : QStringLiteral("Сверьте выбранного пациента и запись кабинета. Сохранить ссылку в этой операции?");
}

// The list of links is itself optional; a case without one holds no link. The match is on the
// whole link, not on a part of it.
bool holds(const PatientRehearsal& patient, const CabinetLink& link) {
    if (!patient.cabinetLinks) return false;
    const auto& links = *patient.cabinetLinks;
    return std::find(links.begin(), links.end(), link) != links.end();
}

}  // namespace

CabinetLinkBox::CabinetLinkBox(CabinetScreenModel& model, CabinetWorkspaceView& screen, CabinetEntry entry,
                               QWidget* parent)
    : QWidget(parent), model_(model), screen_(screen), entry_(std::move(entry)) {
    setObjectName(QStringLiteral("cabinetLinkBox"));
    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);

    // Each source below feeds a decision in rebuild() or buildCaseBox(): the selection and its
    // records, the busy flag, the loaded detail, the subject that is part of the link, and the
    // open question. A new condition there needs its signal here.
    PatientWorkspace& patients = model_.patients();
    connect(&patients, &PatientWorkspace::selectedIDChanged, this, &CabinetLinkBox::rebuild);
    connect(&patients, &PatientWorkspace::recordsChanged, this, &CabinetLinkBox::rebuild);
    CabinetWorkspace& cabinet = model_.cabinet();
    connect(&cabinet, &CabinetWorkspace::busyChanged, this, &CabinetLinkBox::rebuild);
    connect(&cabinet, &CabinetWorkspace::detailChanged, this, &CabinetLinkBox::rebuild);
    connect(&cabinet, &CabinetWorkspace::subjectChanged, this, &CabinetLinkBox::rebuild);
    connect(&screen_, &CabinetWorkspaceView::confirmChanged, this, &CabinetLinkBox::rebuild);
    rebuild();
}

// Can run while one of the box's own buttons is still handling its click, for example when
// "Отмена" changes confirm(). The old widgets are therefore removed later, and their pointers are
// cleared at once.
void CabinetLinkBox::rebuild() {
    emptyLayoutLater(frame_);
    create_ = link_ = save_ = cancel_ = nullptr;
    caseLine_ = question_ = nullptr;
    saved_ = nullptr;

    const PatientRehearsal* patient = model_.patients().selected();
    // Without a selected case there is nothing to link to, so the only offer is the way to the
    // patients; the button itself creates nothing.
    if (!patient) {
        create_ = new CorvasseButton(QStringLiteral("Создать операцию"), QStringLiteral("person.badge.plus"), this);
        connect(create_, &QAbstractButton::clicked, this, [this] { model_.showPatients(); });
        frame_->addWidget(create_, 0, Qt::AlignLeft);
        return;
    }
    buildCaseBox(*patient);
}

// Shows exactly one of three states below the case line; the early returns keep them apart. The
// reference to the case is used only during this call, and handlers take the id by value.
void CabinetLinkBox::buildCaseBox(const PatientRehearsal& patient) {
    const CabinetWorkspace& cabinet = model_.cabinet();
    auto* box = new RoundedPanel(withOpacity(Qt::white, kGroundOpacity), kRadius, this);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    stack->setSpacing(kSpacing);
    frame_->addWidget(box);

    caseLine_ = makeWrappedLabel(QStringLiteral("Операция · ") + caseName(patient, entry_.kind),
                                 themeFont(TextStyle::subheadline, QFont::Bold), CorvasseTheme::text(), box);
    stack->addWidget(caseLine_);

    // Builds the link that saving would store and looks for it in the case. This check comes
    // before the question, so once the link is saved the tick replaces the buttons even if
    // confirm() is still set.
    if (holds(patient, makeCabinetLink(cabinet.subject(), entry_))) {
        saved_ = new SymbolLabel(QStringLiteral("checkmark.circle"), QStringLiteral("Ссылка сохранена в операции"),
                                 themeFont(TextStyle::body), CorvasseTheme::text(), box);
        stack->addWidget(saved_, 0, Qt::AlignLeft);
        return;
    }
    // The question belongs to one case. If it was opened for case A and case B is then selected,
    // the ids differ and B gets the plain link button, so a confirmation never carries over to
    // another case.
    if (screen_.confirm() == patient.id) {
        question_ = makeWrappedLabel(confirmationQuestion(entry_.kind), themeFont(TextStyle::body),
                                     CorvasseTheme::text(), box);
        stack->addWidget(question_);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(kSpacing);
        save_ = new CorvasseButton(QStringLiteral("Сохранить связь"), QStringLiteral("link"), box);
        cancel_ = new CorvasseButton(QStringLiteral("Отмена"), QStringLiteral("xmark"), box);
        buttons->addWidget(save_);
        buttons->addWidget(cancel_);
        buttons->addStretch(1);
        stack->addLayout(buttons);
        connect(save_, &QAbstractButton::clicked, this, &CabinetLinkBox::save);
        // Cancelling only clears confirm(); the rebuild that follows returns to the link button
        // and no record is touched.
        connect(cancel_, &QAbstractButton::clicked, this, [this] { screen_.setConfirm(std::nullopt); });
        return;
    }
    // Busy state and loaded detail are read once here; busyChanged and detailChanged rebuild the
    // box, which keeps the button's state current.
    link_ = new CorvasseButton(QStringLiteral("Связать с операцией"), QStringLiteral("link.badge.plus"), box);
    // An entry can be linked once it is known to be real: a pain-map grant, or an entry
    // whose detail has loaded.
    link_->setEnabled(!cabinet.busy() && (entry_.grantID || cabinet.detail()));
    connect(link_, &QAbstractButton::clicked, this, [this, id = patient.id] { screen_.setConfirm(id); });
    stack->addWidget(link_, 0, Qt::AlignLeft);
}

// Reads the selected case at the time of the click. The link is made from the same subject and
// entry as in buildCaseBox(), so the next rebuild recognises it as saved.
void CabinetLinkBox::save() {
    const PatientRehearsal* patient = model_.patients().selected();
    if (!patient) return;
    // The id is copied first because storing the link changes the case records, after which the
    // pointer may no longer hold.
    const UUID id = patient->id;
    const CabinetLink link = makeCabinetLink(model_.cabinet().subject(), entry_);
    if (!model_.patients().setCabinetLink(link, id, true)) model_.cabinet().setNote(QStringLiteral("Ссылка не сохранена"));
    // The question closes whether or not saving worked. After a failure the link button returns
    // and the workspace's note tells the reason for it.
    screen_.setConfirm(std::nullopt);
}

}  // namespace varnholt
