#include "course/rounds_sheet.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "lesson_views/local_cell_player.h"
#include "theme/corvasse_button.h"

namespace varnholt {

namespace {

constexpr int kButtonMargin = 24;

/// Paused unless the program is in front and its window is neither hidden nor minimised.
bool windowSuspended(const QWidget* window) {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return true;
    return window && (!window->isVisible() || window->isMinimized());
}

}  // namespace

RoundsSheet::RoundsSheet(const std::optional<QUrl>& page, const LantrelServices& services, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("roundsSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Клинические разборы"));
    auto* stack = new QVBoxLayout(this);

    if (!page) {
        stack->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
        auto* close = new CorvasseButton(QStringLiteral("Закрыть · разборы недоступны"), QStringLiteral("xmark"), this);
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
        stack->addWidget(close);
        return;
    }

    stack->setContentsMargins(0, 0, 0, 0);
    watched_ = parent ? parent->window() : nullptr;
    if (watched_) watched_->installEventFilter(this);
    suspended_ = windowSuspended(watched_);
    // The back action runs inside the module's own navigation: the dialog closes and goes
    // away once the event loop is back, taking the module with it.
    player_ = new LocalCellPlayer(
        *page, suspended_, LantrelTopic::course, [this] { reject(); }, services, this);
    stack->addWidget(player_);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &RoundsSheet::refreshSuspension);

    setMinimumSize(kRoundsSheetMinimumSize);
    QSize size = kRoundsSheetIdealSize;
    if (const QScreen* screen = watched_ ? watched_->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize()).expandedTo(kRoundsSheetMinimumSize);
    resize(size);
}

bool RoundsSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        switch (event->type()) {
            case QEvent::WindowStateChange:
            case QEvent::Show:
            case QEvent::Hide:
                refreshSuspension();
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RoundsSheet::refreshSuspension() {
    const bool next = windowSuspended(watched_);
    if (next == suspended_) return;
    suspended_ = next;
    player_->setSuspended(next);
}

}  // namespace varnholt
