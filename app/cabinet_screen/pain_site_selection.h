#pragma once
// The site chosen in one record's view, shared by the atlas picture and the site list:
// each sets it and follows it.
#include <QObject>
#include <optional>
#include <string>

namespace varnholt {

class PainSiteSelection final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<std::string>& site() const { return site_; }
    void setSite(std::optional<std::string> site) {
        if (site_ == site) return;
        site_ = std::move(site);
        emit siteChanged();
    }

signals:
    void siteChanged();

private:
    std::optional<std::string> site_;
};

}  // namespace varnholt
