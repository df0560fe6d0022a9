#include "lesson_views/cell_atlas_view.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "lesson_views/local_cell_player.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_widgets.h"

namespace varnholt {

std::optional<QUrl> cellAtlasPage(const ResourceBundle& resources, bool research) {
    const std::optional<QString> path = resources.path(research ? u"lantrel-research" : u"lantrel-doctor", u"html");
    if (!path) return std::nullopt;
    return QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath());
}

CellAtlasView::CellAtlasView(CellAtlasSetting setting, LantrelTopic topic, bool research, bool suspended,
                             std::function<void()> back, QWidget* parent)
    : QWidget(parent),
      setting_(std::move(setting)),
      topic_(topic),
      research_(research),
      suspended_(suspended),
      back_(std::move(back)) {
    setObjectName(QStringLiteral("cellAtlas"));
    setBackground(this, CorvasseTheme::base());
    setForeground(this, CorvasseTheme::text());
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    refreshContent();
}

CellAtlasView::~CellAtlasView() = default;

void CellAtlasView::setResearch(bool research) {
    if (research_ == research) return;
    research_ = research;
    refreshContent();
}

void CellAtlasView::setSuspended(bool suspended) {
    if (suspended_ == suspended) return;
    suspended_ = suspended;
    if (player_) player_->setSuspended(suspended);
}

void CellAtlasView::refreshContent() {
    const std::optional<QUrl> page = cellAtlasPage(setting_.resources, research_);
    if (page) {
        if (player_ && player_->page() == *page) return;
        // The back action may run after this view has gone (the page's link arrives
        // through the event loop), so it is held by value, not through this.
        auto* player = new LocalCellPlayer(*page, suspended_, topic_, back_, setting_.services, this);
        replaceContent(player);
        player_ = player;
        return;
    }
    if (unavailable_) return;
    // Without its page the module has no way back of its own, and where it covers a
    // screen whose header it hides nothing else would lead out: the empty state carries
    // the module's back action.
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->addStretch(1);
    auto* empty =
        new ContentUnavailable(QStringLiteral("atom"), QStringLiteral("Не найден файл учебного атласа"), content);
    empty->description()->hide();
    column->addWidget(empty);
    CorvasseButton* backButton = nullptr;
    if (back_) {
        backButton = new CorvasseButton(QStringLiteral("Назад"), QStringLiteral("chevron.left"), content);
        connect(backButton, &QAbstractButton::clicked, this, [back = back_] { back(); });
        column->addWidget(backButton, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    replaceContent(content);
    unavailable_ = empty;
    backButton_ = backButton;
}

void CellAtlasView::replaceContent(QWidget* content) {
    player_ = nullptr;
    unavailable_ = nullptr;
    backButton_ = nullptr;
    if (content_) {
        // The old player may be running the call that led here (a page's message), so
        // it goes once the event loop is back; hidden now, it shows nothing meanwhile.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    layout()->addWidget(content);
    content->show();
}

}  // namespace varnholt
