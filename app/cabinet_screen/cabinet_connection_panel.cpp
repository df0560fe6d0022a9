/*
 * Builds the connecting panel once and then switches its controls according to the workspace. The
 * connect button starts the pairing there, and the workspace's pendingChanged and busyChanged
 * signals lead back to refresh, which reads the state anew. The panel keeps no copy of the pending
 * pairing, so what it shows follows from the workspace at each refresh.
 */
#include "cabinet_screen/cabinet_connection_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "platform/timestamp_time.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kMarkSize = 86;
constexpr int kSpacing = 18;
constexpr int kTextWidth = 510;

// Converts the expiry through milliseconds since the epoch to the user's local time and formats it
// in the short Russian form. The date is dropped, so an expiry just after midnight shows as a bare
// time.
QString expiryTime(std::chrono::system_clock::time_point expiresAt) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(expiresAt.time_since_epoch()).count();
    const QTime time = QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime().time();
    return platform::russianLocale().toString(time, QLocale::ShortFormat);
}

}  // namespace

CabinetConnectionPanel::CabinetConnectionPanel(CabinetScreenModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addStretch(1);
    column->addWidget(new CorvasseMark(kMarkSize, this), 0, Qt::AlignHCenter);
    column->addWidget(makeLabel(QStringLiteral("Кабинет врача и исследователя"), themeFont(TextStyle::title2, QFont::Bold),
                                CorvasseTheme::text(), this),
                      0, Qt::AlignHCenter);
    auto* about = makeWrappedLabel(
        QStringLiteral("Подтвердите подключение в своей учётной записи Ombrisk. Кабинет врача открывает доступные "
                       "вам случаи, документы и карты боли. Исследователь видит проекты в пределах своей роли."),
        themeFont(TextStyle::body), CorvasseTheme::muted(), this);
    about->setAlignment(Qt::AlignHCenter);
    // A fixed width gives the wrapped text a definite line length, from which its height follows.
    about->setFixedWidth(kTextWidth);
    // Centred by stretches, not by alignment: an aligned item would keep its one-line height.
    auto* aboutRow = new QHBoxLayout;
    aboutRow->addStretch(1);
    aboutRow->addWidget(about);
    aboutRow->addStretch(1);
    column->addLayout(aboutRow);

    approval_ = new CorvasseButton(QStringLiteral("Подтвердить в Ombrisk"), QStringLiteral("arrow.up.right.square"), this);
    approval_->setProminent(true);
    column->addWidget(approval_, 0, Qt::AlignHCenter);
    // Starts empty; refresh writes the time when a pairing is pending.
    waiting_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    column->addWidget(waiting_, 0, Qt::AlignHCenter);
    connect_ = new CorvasseButton(QStringLiteral("Подключить аккаунт"), QStringLiteral("lock.open"), this);
    connect_->setProminent(true);
    column->addWidget(connect_, 0, Qt::AlignHCenter);

    column->addWidget(makeLabel(QStringLiteral("После выхода ссылки остаются в зашифрованной карточке. Для чтения нужен "
                                               "новый сеанс."),
                                themeFont(TextStyle::caption), CorvasseTheme::text(), this),
                      0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(connect_, &QAbstractButton::clicked, this, [this] { model_.cabinet().connectAccount(model_.viewer()); });
    connect(approval_, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click, not when the button was made, because the pairing may have ended
        // or been replaced since. Without one the click does nothing.
        const auto& pending = model_.cabinet().pending();
        if (pending) model_.openInBrowser(QUrl(QString::fromStdString(pending->approvalURL)));
    });
    CabinetWorkspace& cabinet = model_.cabinet();
    connect(&cabinet, &CabinetWorkspace::pendingChanged, this, &CabinetConnectionPanel::refresh);
    connect(&cabinet, &CabinetWorkspace::busyChanged, this, &CabinetConnectionPanel::refresh);
    // The signals report later changes, so the first state has to be applied by hand, once all the
    // controls exist.
    refresh();
}

// Swaps the two states: a pending pairing shows the approval button and the waiting line,
// otherwise the connect button is shown.
void CabinetConnectionPanel::refresh() {
    const CabinetWorkspace& cabinet = model_.cabinet();
    const auto& pending = cabinet.pending();
    approval_->setVisible(pending.has_value());
    waiting_->setVisible(pending.has_value());
    // The text is set just when there is an expiry to read; otherwise the old text stays in the
    // hidden line.
    if (pending) waiting_->setText(QStringLiteral("Ожидание подтверждения до ") + expiryTime(pending->expiresAt));
    connect_->setVisible(!pending.has_value());
    // Without a pending pairing the button can be visible yet disabled, namely while the workspace
    // is busy with another job.
    connect_->setEnabled(!cabinet.busy());
}

}  // namespace varnholt
