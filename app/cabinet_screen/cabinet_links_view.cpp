/*
 * Shows a case's links as pairs of buttons and acts on clicks through the shared model: the open
 * button brings up the cabinet and chooses the entry, the unlink button changes the case store. A
 * click does not touch the rows itself; they are drawn again when the store or the cabinet session
 * signals a change. The case is kept as an id and looked up anew in the store at each rebuild.
 */
#include "cabinet_screen/cabinet_links_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_link_rows.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cases/patient_workspace.h"
#include "theme/corvasse_button.h"
#include "theme/remove_later.h"

namespace varnholt {

namespace {
constexpr int kSpacing = 9;
}

CabinetLinksView::CabinetLinksView(CabinetScreenModel& model, const PatientRehearsal& patient, QWidget* parent)
    : QWidget(parent), model_(model), patientID_(patient.id) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    section_ = new CorvasseButton(QStringLiteral("Кабинеты Ombrisk · карты боли"), QStringLiteral("lock.shield"), this);
    column->addWidget(section_, 0, Qt::AlignLeft);
    rowBox_ = new QWidget(this);
    rowLayout_ = new QVBoxLayout(rowBox_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(kSpacing);
    column->addWidget(rowBox_);

    connect(section_, &QAbstractButton::clicked, this, [this] {
        if (!model_.cabinetShown()) model_.showCabinet();
    });
    CabinetWorkspace& cabinet = model_.cabinet();
    connect(&cabinet, &CabinetWorkspace::connectedChanged, this, &CabinetLinksView::rebuild);
    connect(&cabinet, &CabinetWorkspace::subjectChanged, this, &CabinetLinksView::rebuild);
    connect(&cabinet, &CabinetWorkspace::capabilitiesChanged, this, &CabinetLinksView::rebuild);
    connect(&model_.patients(), &PatientWorkspace::recordsChanged, this, &CabinetLinksView::rebuild);
    // The signals report later changes only, so the present state is drawn once here.
    rebuild();
}

void CabinetLinksView::rebuild() {
    // Unlinking changes the records, so this may run inside a click on one of these very buttons;
    // the rows therefore go to removeLater instead of being deleted here. The open button's parent
    // is the row widget, which takes both buttons with it.
    for (const auto& row : rows_) removeLater(row.first->parentWidget());
    rows_.clear();
    const CabinetWorkspace& cabinet = model_.cabinet();
    if (!cabinet.connected()) return;
    const auto& records = model_.patients().records();
    const auto patient = std::find_if(records.begin(), records.end(),
                                      [this](const PatientRehearsal& record) { return record.id == patientID_; });
    // A case that is no longer in the store leaves the block without rows.
    if (patient == records.end()) return;

    for (const CabinetLinkRow& link : cabinetLinkRows(patient->cabinetLinks, cabinet.subject(), cabinet.tabs())) {
        auto* row = new QWidget(rowBox_);
        auto* pair = new QHBoxLayout(row);
        pair->setContentsMargins(0, 0, 0, 0);
        auto* open = new CorvasseButton(link.title, link.symbol, row);
        auto* unlink = new CorvasseButton(QStringLiteral("Отвязать"), QStringLiteral("link.badge.minus"), row);
        pair->addWidget(open, 0, Qt::AlignVCenter);
        pair->addWidget(unlink, 0, Qt::AlignVCenter);
        pair->addStretch(1);
        // The link is captured by copy because the list it comes from ends with the loop. The
        // section is shown first, then the entry chosen.
        connect(open, &QAbstractButton::clicked, this, [this, link] {
            if (!model_.cabinetShown()) model_.showCabinet();
            model_.cabinet().choose(cabinetLinkEntry(link), model_.viewer());
        });
        connect(unlink, &QAbstractButton::clicked, this,
                [this, link] { model_.patients().setCabinetLink(link.link, patientID_, false); });
        rowLayout_->addWidget(row);
        rows_.emplace_back(open, unlink);
    }
}

}  // namespace varnholt
