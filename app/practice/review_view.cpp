/*
 * Shows the journal of the training session and offers three ways on: export, a jump to a bookmark
 * and a fresh start. The summary and the list are derived from the model in refresh(), which runs
 * once at construction and again when the session or the bookmarks change. Export is asynchronous:
 * exportJournal() passes two callbacks to the save dialog, and exporting_ stays true until the
 * second one runs. The other two ways call the model directly, and the view changes through its
 * signals.
 */
#include "practice/review_view.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "platform/save_dialog.h"
#include "practice/journal_list.h"
#include "practice/journal_rows.h"
#include "practice/practice_model.h"
#include "practice/practice_look.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wrapping_row_layout.h"

namespace varnholt {

namespace {

constexpr int kPadding = 28;
constexpr int kSpacing = 18;
constexpr int kTitleSpacing = 6;
constexpr int kHeaderLineSpacing = 12;

}  // namespace

QString ReviewView::exportFileName() { return QStringLiteral("Varnholt-training-session.json"); }

// `model` must not be null: the signals are connected to it and refresh() reads it before the
// constructor returns.
ReviewView::ReviewView(PracticeModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("reviewView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);

    // Where the screen is too narrow for one line, the button moves under the titles.
    auto* header = new QWidget(this);
    auto* row = new WrappingRowLayout(header, kHeaderLineSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QWidget(header);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(kTitleSpacing);
    QLabel* title = makeLabel(QStringLiteral("Журнал учебного разбора"), themeFont(TextStyle::title2, QFont::Bold),
                              CorvasseTheme::text(), titles);
    title->setWordWrap(true);
    titleColumn->addWidget(title);
    summary_ = makeLabel(QString(), themeFont(TextStyle::subheadline), CorvasseTheme::muted(), titles);
    summary_->setObjectName(QStringLiteral("journalSummary"));
    summary_->setWordWrap(true);
    titleColumn->addWidget(summary_);
    row->addWidget(titles);
    auto* exportButton =
        new CorvasseButton(QStringLiteral("Экспорт JSON"), QStringLiteral("square.and.arrow.up"), header);
    connect(exportButton, &QAbstractButton::clicked, this, &ReviewView::exportJournal);
    row->addWidget(exportButton);
    stack->addWidget(header);

    QLabel* note = makeLabel(QStringLiteral("Журнал показывает учебные действия. Он не измеряет усилие и не "
                                            "подтверждает хирургическую компетентность."),
                             themeFont(TextStyle::caption), practiceOrange(), this);
    note->setWordWrap(true);
    stack->addWidget(note);

    list_ = new JournalList(this);
    connect(list_, &JournalList::bookmarkChosen, this, &ReviewView::openBookmark);
    stack->addWidget(list_, 1);

    auto* open = new CorvasseButton(QStringLiteral("Открыть операционную"), QStringLiteral("video"), this);
    connect(open, &QAbstractButton::clicked, this, &ReviewView::openOperatingRoom);
    stack->addWidget(open, 0, Qt::AlignLeft);

    // The list mixes journal entries with bookmarks, which the model holds apart from the session,
    // so both signals are needed to keep it current.
    connect(model_, &PracticeModel::sessionChanged, this, &ReviewView::refresh);
    connect(model_, &PracticeModel::bookmarksChanged, this, &ReviewView::refresh);
    refresh();
}

QString ReviewView::summary() const { return summary_->text(); }

// The rows are built anew from the whole session each time, so nothing here has to track which
// entry was added or removed. The session is a reference into the model and is not kept after the
// call.
void ReviewView::refresh() {
    const TrainingSession& session = model_->session();
    summary_->setText(journalSummary(session));
    list_->rows()->setRows(journalRows(session, model_->bookmarks(), QLocale()));
}

void ReviewView::exportJournal() {
    // A second request while the dialog is open is dropped without a message, so two dialogs
    // cannot compete for the one flag.
    if (exporting_) return;
    exporting_ = true;
    // The callbacks may run after the view or the model is gone. QPointer turns null when its
    // object is destroyed, and the callbacks then do nothing. The model is held separately from
    // the view, so a confirmed export is still written if just the view has been closed.
    QPointer<PracticeModel> target(model_);
    QPointer<ReviewView> self(this);
    platform::presentJSONSaveDialog(
        this, QStringLiteral("Сохранить разбор"), exportFileName(),
        // The model writes the journal as it stands when the user confirms; on failure
        // it writes nothing and puts the cause into the status.
        [target](const QString& path) {
            if (target) target->exportJournal(path);
        },
        [self] {
            if (self) self->exporting_ = false;
        });
}

// `seconds` is passed on unchecked, because seekVideo() clamps it to the recording.
void ReviewView::openBookmark(double seconds) {
    model_->open(PracticeSection::practice);
    model_->seekVideo(seconds);
}

void ReviewView::openOperatingRoom() {
    // The reset comes first, so the operating room opens on the fresh session and not on the one
    // just reviewed. There is no question to the user before the current session is replaced.
    model_->reset();
    model_->open(PracticeSection::practice);
}

}  // namespace varnholt
