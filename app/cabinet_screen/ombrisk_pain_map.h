#pragma once
// The read-only pain-map viewer of one care grant: the history browser of that grant. A
// viewer is made per grant, so another grant starts afresh.
#include <QWidget>
#include <string>

#include "cabinet_screen/pain_fetch.h"
#include "support/resource_locator.h"

namespace varnholt {

class PainHistoryBrowser;

class OmbriskPainMap final : public QWidget {
    Q_OBJECT

public:
    OmbriskPainMap(std::string grantID, PainFetch fetch, ResourceLocator resources, QWidget* parent = nullptr);

    const std::string& grantID() const { return grantID_; }
    PainHistoryBrowser* browser() const { return browser_; }

private:
    const std::string grantID_;
    PainHistoryBrowser* browser_;
};

}  // namespace varnholt
