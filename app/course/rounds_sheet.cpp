#include "course/rounds_sheet.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "lesson_views/local_cell_player.h"
#include "platform/window_phase.h"
#include "theme/corvasse_button.h"

namespace varnholt {

namespace {

constexpr int kButtonMargin = 24;

}  // namespace

RoundsSheet::RoundsSheet(const std::optional<QUrl>& page, const LantrelServices& services, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("roundsSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Клинические разборы"));
    // The web view takes every key its page is shown, Escape among them, so the dialog's
    // own Escape never hears it while the page has the focus: a shortcut over the whole
    // sheet closes it wherever the focus is inside.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
    auto* stack = new QVBoxLayout(this);

    if (!page) {
        stack->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
        auto* close = new CorvasseButton(QStringLiteral("Закрыть · разборы недоступны"), QStringLiteral("xmark"), this);
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
        stack->addWidget(close);
        return;
    }

    stack->setContentsMargins(0, 0, 0, 0);
    // Paused unless the window the sheet stands over is shown and in front; the follower
    // goes with the sheet.
    phase_ = new WindowPhase(parent ? parent : this, this);
    suspended_ = !phase_->active();
    // The back action runs inside the module's own navigation: the dialog closes and goes
    // away once the event loop is back, taking the module with it.
    player_ = new LocalCellPlayer(
        *page, suspended_, LantrelTopic::course, [this] { reject(); }, services, this);
    stack->addWidget(player_);
    connect(phase_, &WindowPhase::changed, this, &RoundsSheet::refreshSuspension);

    setMinimumSize(kRoundsSheetMinimumSize);
    QSize size = kRoundsSheetIdealSize;
    if (const QScreen* screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize()).expandedTo(kRoundsSheetMinimumSize);
    resize(size);
}

void RoundsSheet::refreshSuspension() {
    const bool next = !phase_->active();
    if (next == suspended_) return;
    suspended_ = next;
    player_->setSuspended(next);
}

}  // namespace varnholt
