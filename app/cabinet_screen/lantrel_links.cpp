/*
 * Carries a tap from button to sheet: open() asks the session for a chart, sameContext() checks
 * the screen again once the answer is there, and present() shows the chart in its own window. One
 * task handle and one sheet pointer hold the state, so a new tap cancels the read before it and a
 * new chart replaces the sheet before it.
 */
#include "cabinet_screen/lantrel_links.h"

#include <QHBoxLayout>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_busy_controls.h"
#include "cabinet_screen/lantrel_sheet.h"
#include "cabinet_screen/protected_lantrel.h"
#include "support/cancelled.h"
#include "theme/corvasse_button.h"

namespace varnholt {

LantrelLinks::LantrelLinks(CabinetWorkspace& cabinet, std::optional<int64_t> patientID, QWidget* parent)
    : QWidget(parent), cabinet_(cabinet), patientID_(patientID) {
    setObjectName(QStringLiteral("lantrelLinks"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    mri_ = new CorvasseButton(QStringLiteral("МРТ и 3D из карты"), QStringLiteral("cube"), this);
    rehearsal_ = new CorvasseButton(QStringLiteral("Репетиция по МРТ"), QStringLiteral("scope"), this);
    for (CorvasseButton* button : {mri_, rehearsal_}) {
        disableWhileBusy(button, cabinet_);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    connect(mri_, &QAbstractButton::clicked, this, [this] { open(false); });
    connect(rehearsal_, &QAbstractButton::clicked, this, [this] { open(true); });
}

LantrelLinks::~LantrelLinks() { tap_.cancel(); }

void LantrelLinks::open(bool rehearsal) {
    const std::shared_ptr<OmbriskSession>& session = cabinet_.session();
    if (!session) return cabinet_.setNote(QString::fromUtf8(kRefusedNote));
    // Each tap gets a fresh handle, so cancelling the earlier read cannot touch the new one.
    tap_.cancel();
    tap_ = platform::TaskHandle::make();
    session->chartLantrel(
        patientID_, rehearsal, this, tap_,
        [this](LantrelChart chart) {
            // The user may have moved to another patient while the read ran; such a chart is
            // dropped without a note.
            if (sameContext()) present(std::move(chart));
        },
        [this](std::exception_ptr error) {
            // A cancelled read, such as one replaced by a second tap, leaves the note alone.
            if (!isCancellation(error)) cabinet_.setNote(QString::fromUtf8(kRefusedNote));
        });
}

bool LantrelLinks::sameContext() const {
    if (!cabinet_.connected()) return false;
    if (cabinet_.personal()) return !patientID_;
    const auto& detail = cabinet_.detail();
    const std::optional<int64_t> shown = detail ? detail->filePatientID : std::nullopt;
    return shown == patientID_;
}

void LantrelLinks::present(LantrelChart chart) {
    dismiss();
    notice_.clear();
    sheet_ = new LantrelSheet(std::move(chart), this);
    connect(sheet_->host(), &ProtectedLantrel::noticeWritten, this, [this](const QString& text) {
        notice_ = text;
        // A notice can arrive while dismiss() tears the sheet down, when the pointer is already
        // null.
        if (sheet_) sheet_->setNotice(text);
    });
    connect(sheet_, &QDialog::finished, this, &LantrelLinks::dismiss);
    sheet_->open();
    emit presentationChanged();
}

void LantrelLinks::dismiss() {
    if (!sheet_) return;
    LantrelSheet* sheet = sheet_;
    // Cleared first so that a nested call returns at once; the disconnect below keeps finished()
    // from calling back here.
    sheet_ = nullptr;
    sheet->disconnect(this);
    // After finished() the dialog is already hidden and needs no second reject(). Deletion is
    // deferred because the sheet's own signal may still be running.
    if (sheet->isVisible()) sheet->reject();  // dismantles the host at once
    sheet->deleteLater();
    emit presentationChanged();
}

}  // namespace varnholt
