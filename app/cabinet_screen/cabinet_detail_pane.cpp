/*
 * Shows the chosen cabinet entry in two parts. The constructor builds what depends on the entry
 * alone: title, subtitle, link box and, with a grant, the pain map. The lower part depends on the
 * workspace's loaded detail and is thrown away and built again on every detailChanged. Its buttons
 * hand their work to the workspace through the model and are disabled while the workspace is busy.
 */
#include "cabinet_screen/cabinet_detail_pane.h"

#include <QLabel>
#include <QVBoxLayout>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_busy_controls.h"
#include "cabinet_screen/cabinet_file_block.h"
#include "cabinet_screen/cabinet_link_box.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cabinet_screen/lantrel_links.h"
#include "cabinet_screen/ombrisk_pain_map.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/remove_later.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {
constexpr int kRowSpacing = 4;
}

CabinetDetailPane::CabinetDetailPane(CabinetScreenModel& model, CabinetWorkspaceView& screen,
                                     const CabinetEntryColumn& column, CabinetEntry entry, QWidget* parent)
    : QWidget(parent), model_(model), column_(column) {
    setObjectName(QStringLiteral("cabinetDetailPane"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSpacing);
    auto* title = makeWrappedLabel(QString::fromStdString(entry.title), themeFont(TextStyle::title2, QFont::Bold),
                                   CorvasseTheme::text(), this);
    title->setObjectName(QStringLiteral("cabinetDetailTitle"));
    stack->addWidget(title);
    auto* subtitle = makeWrappedLabel(QString::fromStdString(entry.subtitle), themeFont(TextStyle::body),
                                      CorvasseTheme::muted(), this);
    subtitle->setObjectName(QStringLiteral("cabinetDetailSubtitle"));
    stack->addWidget(subtitle);
    // Copied before the entry is moved into the link box on the next line; reading it from the
    // entry afterwards would be too late.
    const std::optional<std::string> grant = entry.grantID;
    linkBox_ = new CabinetLinkBox(model_, screen, std::move(entry), this);
    stack->addWidget(linkBox_);
    if (grant) {
        // The pain history is read through the workspace, which checks that the grant is
        // still the chosen entry's.
        PainFetch fetch = [this, grant = *grant](std::string request, QObject* receiver,
                                                  const platform::TaskHandle& task,
                                                  std::function<void(std::string)> onValue,
                                                  std::function<void(std::exception_ptr)> onError) {
            model_.cabinet().fetchPain(std::move(request), grant, model_.viewer(), receiver, task, std::move(onValue),
                                       std::move(onError));
        };
        painMap_ = new OmbriskPainMap(*grant, std::move(fetch), model_.resources(), this);
        stack->addWidget(painMap_);
    }
    // A layout of its own, so that rebuilding the detail can empty it without touching the title,
    // link box and pain map above.
    detail_ = new QVBoxLayout;
    detail_->setSpacing(kSpacing);
    stack->addLayout(detail_);
    stack->addStretch(1);

    connect(&model_.cabinet(), &CabinetWorkspace::detailChanged, this, &CabinetDetailPane::rebuildDetail);
    // Covers a detail that is loaded before the pane exists; the signal alone would bring just the
    // later ones.
    rebuildDetail();
}

// Rebuilds the lower part from scratch: the patient's tools first, then the series button, the
// single files and the text rows.
void CabinetDetailPane::rebuildDetail() {
    emptyLayoutLater(detail_);
    // The members point at widgets of the layout just emptied, so they are reset before the early
    // return below. After it, null pointers and empty lists mean that the detail has no such
    // controls.
    patientImages_ = series_ = nullptr;
    fileBlock_ = nullptr;
    lantrelLinks_ = nullptr;
    files_.clear();
    rows_.clear();

    CabinetWorkspace& cabinet = model_.cabinet();
    const auto& detail = cabinet.detail();
    // With no detail loaded, the lower part simply stays empty.
    if (!detail) return;
    // The image gallery, the Lantrel links and the file block need a patient, so a detail without
    // a patient id goes straight to its files and rows.
    if (detail->filePatientID) {
        patientImages_ = new CorvasseButton(QStringLiteral("Снимки пациента"), QStringLiteral("photo.stack"), this);
        disableWhileBusy(patientImages_, cabinet);
        connect(patientImages_, &QAbstractButton::clicked, this,
                [this] { model_.cabinet().gallery(model_.viewer(), true); });
        detail_->addWidget(patientImages_, 0, Qt::AlignLeft);
        lantrelLinks_ = new LantrelLinks(cabinet, detail->filePatientID, this);
        detail_->addWidget(lantrelLinks_);
        fileBlock_ = new CabinetFileBlock(model_, column_, kSpacing, this);
        detail_->addWidget(fileBlock_);
    }
    // A series takes at least two attachments: with one file there is just its own button, with
    // three there is the series button and three single ones.
    if (detail->files.size() >= 2) {
        series_ = new CorvasseButton(QStringLiteral("Открыть серию из вложений"), QStringLiteral("square.stack.3d.up"),
                                     this);
        disableWhileBusy(series_, cabinet);
        // The list is copied into the handler, so a click does not depend on the workspace still
        // holding the detail this button was built from.
        connect(series_, &QAbstractButton::clicked, this,
                [this, files = detail->files] { model_.cabinet().receive(files, model_.viewer()); });
        detail_->addWidget(series_, 0, Qt::AlignLeft);
    }
    for (const CabinetFile& file : detail->files) {
        auto* button = new CorvasseButton(QString::fromStdString(file.name), QStringLiteral("doc.viewfinder"), this);
        button->setWordWrap(true);
        disableWhileBusy(button, cabinet);
        // Captures its own copy of the file, because the loop variable refers to an element of the
        // workspace's detail, and hands it over as a list of one.
        connect(button, &QAbstractButton::clicked, this,
                [this, file] { model_.cabinet().receive({file}, model_.viewer()); });
        detail_->addWidget(button, 0, Qt::AlignLeft);
        files_.push_back(button);
    }
    for (const CabinetRow& row : detail->rows) {
        // Title and text get a nested layout with a tighter spacing, while the divider after them
        // keeps the wider spacing of the detail.
        auto* block = new QVBoxLayout;
        block->setSpacing(kRowSpacing);
        auto* title = makeWrappedLabel(QString::fromStdString(row.title), themeFont(TextStyle::headline),
                                       CorvasseTheme::mint(), this);
        auto* text =
            makeWrappedLabel(QString::fromStdString(row.text), themeFont(TextStyle::body), CorvasseTheme::text(), this);
        block->addWidget(title);
        block->addWidget(text);
        detail_->addLayout(block);
        detail_->addWidget(makeDivider(CorvasseTheme::line(), this));
        // Title and text are kept as a pair in the order of the detail's rows.
        rows_.emplace_back(title, text);
    }
}

}  // namespace varnholt
