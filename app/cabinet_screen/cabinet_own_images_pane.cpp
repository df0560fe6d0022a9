/*
 * Stacks a title, the web chart buttons and the file block from top to bottom, once, in the
 * constructor. The model and the column are passed on to those children and not kept by the pane
 * itself.
 */
#include "cabinet_screen/cabinet_own_images_pane.h"

#include <QVBoxLayout>

#include "cabinet_screen/cabinet_file_block.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cabinet_screen/lantrel_links.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"

namespace varnholt {

CabinetOwnImagesPane::CabinetOwnImagesPane(CabinetScreenModel& model, const CabinetEntryColumn& column,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cabinetOwnImagesPane"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSpacing);
    auto* title = new SymbolLabel(QStringLiteral("photo.stack"), QStringLiteral("Мои снимки и документы"),
                                  themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), this);
    title->setWordWrap(true);
    stack->addWidget(title, 0, Qt::AlignLeft);
    lantrelLinks_ = new LantrelLinks(model.cabinet(), std::nullopt, this);
    stack->addWidget(lantrelLinks_);
    // The block receives the column itself and not the text typed so far, so the column has to
    // exist before this pane.
    fileBlock_ = new CabinetFileBlock(model, column, kSpacing, this);
    stack->addWidget(fileBlock_);
    // The stretch takes the spare height, which keeps the widgets together at the top.
    stack->addStretch(1);
}

}  // namespace varnholt
