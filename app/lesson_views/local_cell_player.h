#pragma once
// One web lesson module on screen: the widget owns the module's host and its web view.
// Made with the entry page, the topic and the back action; setSuspended is the update
// step (it tells the page only what changed), and the module is torn down with the widget
// (the page's disposeCellAtlas runs, a mask transfer in flight is cancelled).
#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineView;

#include "lessons/lantrel_services.h"
#include "lessons/lantrel_topic.h"

namespace varnholt {

class LantrelPlayer;

class LocalCellPlayer final : public QWidget {
    Q_OBJECT
public:
    /// `page` is the entry page's file URL.
    LocalCellPlayer(const QUrl& page, bool suspended, LantrelTopic topic, std::function<void()> back,
                    const LantrelServices& services, QWidget* parent);
    ~LocalCellPlayer() override;

    /// Whether the module must pause (the window is not active).
    void setSuspended(bool suspended);

    const QUrl& page() const { return page_; }
    /// The module's host.
    LantrelPlayer* host() const { return host_; }
    /// The view that shows the host's page.
    QWebEngineView* view() const { return view_; }

private:
    QUrl page_;
    // Not a child: at the end it outlives the widget until the page has run its
    // disposeCellAtlas (LantrelPlayer::retire).
    LantrelPlayer* host_ = nullptr;
    QWebEngineView* view_ = nullptr;
};

}  // namespace varnholt
