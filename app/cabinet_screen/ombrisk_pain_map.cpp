/*
 * Fills a plain widget edge to edge with the history browser of one grant.
 */
#include "cabinet_screen/ombrisk_pain_map.h"

#include <QVBoxLayout>

#include "cabinet_screen/pain_history_browser.h"

namespace varnholt {

OmbriskPainMap::OmbriskPainMap(std::string grantID, PainFetch fetch, ResourceLocator resources, QWidget* parent)
    : QWidget(parent), grantID_(std::move(grantID)) {
    setObjectName(QStringLiteral("ombriskPainMap"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // Uses the member, because the parameter grantID was moved from in the initialiser list.
    browser_ = new PainHistoryBrowser(grantID_, std::move(fetch), std::move(resources), this);
    frame->addWidget(browser_);
}

}  // namespace varnholt
