/*
 * Shows one record of the pain history: its description on top, then either the picture with the
 * list of sites or a notice in place of the picture. The constructor builds all widgets once;
 * later calls only restyle rows and rearrange the two blocks. Picture and rows share one selection
 * object: a row click writes to it, and its siteChanged signal brings refreshRows() to repaint the
 * list. Showing the view selects the first site, and resizing decides whether picture and list
 * stand side by side or stacked.
 */
#include "cabinet_screen/pain_frame_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStringList>

#include "cabinet_screen/cabinet_plain_button.h"
#include "cabinet_screen/pain_reference_view.h"
#include "cabinet_screen/pain_site_selection.h"
#include "cabinet_screen/pain_texts.h"
#include "theme/colour_opacity.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 10;
constexpr int kDetailSpacing = 5;
constexpr int kListSpacing = 7;
constexpr int kRowSpacing = 5;
constexpr int kRowLineSpacing = 4;
constexpr int kRowMargin = 9;
constexpr int kRowRadius = 9;
constexpr int kArrangementSpacing = 14;
constexpr int kListTitleHeight = 35;

QString text(const std::string& value) { return QString::fromStdString(value); }

// An empty string counts as absent, so no line ends in a bare caption.
bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

QString joinedLabels(const std::vector<PainHistory::Quality>& qualities) {
    QStringList labels;
    for (const PainHistory::Quality& quality : qualities) labels << text(quality.label);
    return labels.join(QStringLiteral(", "));
}

std::vector<PainHistory::Site> sitesOf(const PainHistory::Frame& frame) {
    // A record without geometry yields an empty list, which the constructor reports as a record
    // without marks.
    return frame.snapshot.geometry ? frame.snapshot.geometry->sites() : std::vector<PainHistory::Site>{};
}

/// The body model the record was drawn on has a surface here.
bool compatibleModel(const PainHistory::Frame& frame) {
    // Only the exact value "female" rules a body-parts record out; a record that names no model
    // differs from it and counts as compatible.
    return frame.snapshot.isBodyParts() && frame.details.atlasModel != std::optional<std::string>("female");
}

}  // namespace

// sites_ is computed from the member frame_, not from the moved-from parameter, so frame_ has to
// stay declared before sites_ in the class.
PainFrameView::PainFrameView(PainHistory::Frame frame, ResourceLocator resources, QWidget* parent)
    : QWidget(parent), frame_(std::move(frame)), sites_(sitesOf(frame_)), selection_(new PainSiteSelection(this)) {
    setObjectName(QStringLiteral("painFrameView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    buildDetails(column);

    const PainHistory::Snapshot& snapshot = frame_.snapshot;
    // The order of the cases matters. Unsupported geometry is tested first, so that a record whose
    // marks could not be read is not reported as having none; the model is questioned only when
    // there are sites to show.
    if (snapshot.invalidGeometry) {
        notice_ = new SymbolLabel(QStringLiteral("exclamationmark.triangle"),
                                  QStringLiteral("Формат разметки не поддерживается. Доступно описание записи."),
                                  themeFont(TextStyle::callout), CorvasseTheme::text(), this);
    } else if (sites_.empty()) {
        notice_ = new SymbolLabel(QStringLiteral("mappin.slash"), QStringLiteral("В этой записи нет анатомических отметок"),
                                  themeFont(TextStyle::callout), CorvasseTheme::text(), this);
    } else if (!compatibleModel(frame_)) {
        notice_ = new SymbolLabel(
            QStringLiteral("figure.stand"),
            QStringLiteral("Для этой модели нет совместимой поверхности. Ниже показаны сохранённые локализации."),
            themeFont(TextStyle::callout), CorvasseTheme::text(), this);
    }
    if (notice_) {
        notice_->setObjectName(QStringLiteral("painMarksNotice"));
        // The cast holds because each branch above creates a SymbolLabel; a notice of another type
        // would break it.
        static_cast<SymbolLabel*>(notice_)->setWordWrap(true);
        column->addWidget(notice_);
        // Of the three notices only the one about the model gets the list: the sites are known
        // there and just cannot be drawn. In the other two cases no rows exist.
        if (!sites_.empty() && !snapshot.invalidGeometry) column->addWidget(buildSiteList());
    } else {
        // The widget exists only when there is a picture; arrange() relies on it being null
        // otherwise. The layout starts left to right and is corrected by the first arrange().
        marks_ = new QWidget(this);
        auto* arrangement = new QBoxLayout(QBoxLayout::LeftToRight, marks_);
        arrangement->setContentsMargins(0, 0, 0, 0);
        arrangement->setSpacing(kArrangementSpacing);
        // The picture gets the same selection object as the rows, so both follow one chosen site.
        picture_ = new PainReferenceView(frame_, sites_, *selection_, std::move(resources), marks_);
        picture_->setFixedWidth(kPictureWidth);
        arrangement->addWidget(picture_, 0, Qt::AlignTop | Qt::AlignHCenter);
        // The list takes the rest of the width; side by side only where that rest is at
        // least kListMinimumWidth (arrange), so the record never forces its pane wider.
        arrangement->addWidget(buildSiteList(), 1, Qt::AlignTop);
        column->addWidget(marks_);
    }
    // Takes the spare height, which keeps the record at the top of a tall pane.
    column->addStretch(1);
    // The rows already exist at this point, so a signal never meets a half-built list.
    connect(selection_, &PainSiteSelection::siteChanged, this, &PainFrameView::refreshRows);
}

// Adds the lines of the description in reading order and remembers each in details_. Apart from
// the score and the storage date, a line appears only when the record has something for it.
void PainFrameView::buildDetails(QVBoxLayout* column) {
    auto* block = new QWidget(this);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kDetailSpacing);
    const QFont callout = themeFont(TextStyle::callout);
    const auto add = [&](QWidget* line) {
        lines->addWidget(line);
        details_.push_back(line);
    };
    const auto labelled = [&](const QString& symbol, const QString& line) {
        auto* label = new SymbolLabel(symbol, line, callout, CorvasseTheme::text(), block);
        label->setWordWrap(true);
        add(label);
    };
    const auto plain = [&](const QString& line, const QColor& colour) {
        add(makeWrappedLabel(line, callout, colour, block));
    };

    const PainHistory::Details& details = frame_.details;
    const PainHistory::Snapshot& snapshot = frame_.snapshot;
    add(new SymbolLabel(QStringLiteral("waveform.path.ecg"),
                        QStringLiteral("Общая оценка боли · ") + painScore(details.score()),
                        themeFont(TextStyle::headline), CorvasseTheme::text(), block));
    plain(QStringLiteral("Сохранено ") + painDate(details.storedAt), CorvasseTheme::muted());
    if (details.observedAt) plain(QStringLiteral("Наблюдение ") + painDate(details.observedAt), CorvasseTheme::text());

    const auto& pose = snapshot.visualPose;
    // The label of the visual pose takes precedence; the pose in the details is used when there is
    // no visual pose or it has no label.
    const std::optional<std::string> posture = pose && pose->label ? pose->label : details.pose;
    if (present(posture)) {
        QString line = QStringLiteral("Положение · ") + text(*posture);
        // Only an explicit false adds the remark; an unset flag says nothing about confirmation
        // and leaves the line as it is.
        if (pose && pose->confirmed == std::optional<bool>(false)) line += QStringLiteral(" (не подтверждено)");
        labelled(QStringLiteral("figure.walk"), line);
    }
    if (present(details.place))
        labelled(QStringLiteral("location"), QStringLiteral("Место наблюдения · ") + text(*details.place));
    QStringList layers;
    // A key that PainHistory::system() does not know is skipped. If no key has a name, the whole
    // line is left out. value_or() returns a temporary vector, which the loop keeps alive until it
    // ends.
    for (const std::string& key : snapshot.functionalSystems.value_or(std::vector<std::string>{}))
        if (const auto name = PainHistory::system(key)) layers << text(*name);
    if (!layers.isEmpty())
        labelled(QStringLiteral("square.3.layers.3d"), QStringLiteral("Слои карты · ") + layers.join(QStringLiteral(", ")));
    if (details.qualities && !details.qualities->empty())
        plain(QStringLiteral("Ощущения по карте · ") + joinedLabels(*details.qualities), CorvasseTheme::text());
    if (present(details.text)) plain(text(*details.text), CorvasseTheme::text());
    if (present(details.circumstances))
        plain(QStringLiteral("Обстоятельства · ") + text(*details.circumstances), CorvasseTheme::text());
    column->addWidget(block);
}

// Called at most once per view, from the constructor. It fills rows_ and sets list_ and
// listBlock_; the caller puts the returned block into a layout.
QWidget* PainFrameView::buildSiteList() {
    listBlock_ = new QWidget(this);
    auto* column = new QVBoxLayout(listBlock_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kListSpacing);
    column->addWidget(new SymbolLabel(QStringLiteral("mappin.and.ellipse"), QStringLiteral("Локализации"),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), listBlock_),
                      0, Qt::AlignLeft);
    list_ = new QScrollArea(listBlock_);
    list_->setObjectName(QStringLiteral("painSiteList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the rows keep the same width whether or not the list is long enough to
    // scroll.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->viewport()->setAutoFillBackground(false);
    // The height grows with the number of sites up to a ceiling, after which the list scrolls. Two
    // sites ask for 2 * kRowHeight + 35, and the ceiling applies if that is larger.
    list_->setFixedHeight(std::min(static_cast<int>(sites_.size()) * kRowHeight + kListTitleHeight, kListMaximumHeight));
    auto* rows = new QWidget(list_);
    auto* stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kRowSpacing);
    // Rows are added in the order of sites_, so rows_[i] belongs to sites_[i]. refreshRows()
    // depends on this pairing; sorting or skipping one side alone would highlight the wrong row.
    for (const PainHistory::Site& site : sites_) {
        CabinetPlainButton* row = buildRow(site);
        row->setParent(rows);
        stack->addWidget(row);
        rows_.push_back(row);
    }
    // Keeps a few rows together at the top when they do not fill the area.
    stack->addStretch(1);
    list_->setWidget(rows);
    column->addWidget(list_);
    return listBlock_;
}

// Returns a row without a parent, so the caller has to give it one at once. Title and score are
// always present; places, system, qualities and onset each add a line only when the site has them.
CabinetPlainButton* PainFrameView::buildRow(const PainHistory::Site& site) {
    auto* row = new CabinetPlainButton(kRowRadius);
    row->setObjectName(QStringLiteral("painSiteRow"));
    row->setAccessibleName(text(site.title));
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
    lines->setSpacing(kRowLineSpacing);
    const QFont callout = themeFont(TextStyle::callout);
    const QFont bold = themeFont(TextStyle::callout, QFont::Bold);
    const auto add = [&](QWidget* line) {
        passClicks(line);
        lines->addWidget(line);
    };

    auto* head = new QWidget(row);
    auto* headLine = new QHBoxLayout(head);
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->addWidget(new SymbolLabel(site.isPath() ? QStringLiteral("point.topleft.down.to.point.bottomright.curvepath")
                                                      : QStringLiteral("scope"),
                                        text(site.title), bold, CorvasseTheme::text(), head));
    headLine->addStretch(1);
    // A missing report and a report without a score end the same way, with the text for no score.
    // A score of zero is still a value and is shown through painScore().
    const std::optional<double> score = site.report ? site.report->score() : std::nullopt;
    auto* scoreText = makeLabel(score ? painScore(score) : QStringLiteral("Без оценки"), bold, CorvasseTheme::text(), head);
    scoreText->setObjectName(QStringLiteral("painSiteScore"));
    headLine->addWidget(scoreText);
    add(head);

    const auto line = [&](const QString& value) { add(makeWrappedLabel(value, callout, CorvasseTheme::text(), row)); };
    if (!site.places.empty()) {
        // The arrow keeps the places in their stored order, so a path reads from its first place
        // to its last.
        QStringList places;
        for (const std::string& place : site.places) places << text(place);
        line(places.join(QStringLiteral(" → ")));
    }
    if (site.systemName) line(QStringLiteral("Выбор пациента · ") + text(*site.systemName));
    if (site.report && site.report->qualities && !site.report->qualities->empty())
        line(joinedLabels(*site.report->qualities));
    if (site.report && site.report->onset) {
        // The date only extends the label: an onset that has a date but no label adds no line.
        if (const auto label = site.report->onset->label()) {
            QString onset = text(*label);
            if (site.report->onset->noticedAt)
                onset += QStringLiteral(" · ") + painDate(site.report->onset->noticedAt);
            line(onset);
        }
    }
    // The id is captured by value, since the handler outlives the site reference. The click only
    // changes the selection; the row is repainted through siteChanged.
    connect(row, &QAbstractButton::clicked, this, [this, id = site.id] { selection_->setSite(id); });
    return row;
}

// Restyles every row, so the previously chosen one loses its highlight without being tracked. With
// nothing chosen, the comparison fails for all rows and none is highlighted.
void PainFrameView::refreshRows() {
    const auto& chosen = selection_->site();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool selected = chosen == sites_[i].id;
        rows_[i]->setGround(selected ? withOpacity(CorvasseTheme::orange(), 0.15)
                                     : withOpacity(CorvasseTheme::muted(), 0.07));
        rows_[i]->setOutline(selected ? CorvasseTheme::orange() : QColor(Qt::transparent));
        if (selected && list_) {
            // Asks for equal room above and below the row, which centres it where the scroll range
            // allows: a viewport of 300 and a row of 60 give a margin of 120. A row taller than
            // the viewport would give a negative margin, hence the floor of zero.
            const int margin = std::max(0, (list_->viewport()->height() - rows_[i]->height()) / 2);
            list_->ensureWidgetVisible(rows_[i], 0, margin);
        }
    }
}

void PainFrameView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; the user's choice must survive that. Only a show made by the program starts again
    // at the first site.
    if (event->spontaneous()) return;
    selection_->setSite(sites_.empty() ? std::nullopt : std::optional(sites_.front().id));
    // Called directly so that the rows get their colours whether or not setSite() has emitted a
    // signal.
    refreshRows();
    arrange();
}

void PainFrameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Switches between side by side and stacked by the view's own width. Runs on each resize and each
// show made by the program, and does nothing for a record without a picture.
void PainFrameView::arrange() {
    if (!marks_) return;
    auto* arrangement = static_cast<QBoxLayout*>(marks_->layout());
    // Side by side needs the picture, the gap of 14 and the list's minimum width together; one
    // pixel less and the list goes below the picture.
    const bool fits = width() >= kPictureWidth + kArrangementSpacing + kListMinimumWidth;
    // The direction is compared as well as the flag, because the layout is built left to right: a
    // first pass in a narrow pane must go on even if the flag already says stacked. Returning here
    // also stops the layout work below from repeating itself through the resizes it causes.
    if (fits == sideBySide_ && arrangement->direction() == (fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    sideBySide_ = fits;
    arrangement->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // When stacked, the picture takes the view's width up to kStackedPictureWidth. The inner bound
    // of 1 keeps the fixed width positive while the view has no width yet.
    picture_->setFixedWidth(fits ? kPictureWidth : std::min(kStackedPictureWidth, std::max(1, width())));
    // Beside the list the picture is aligned to the top; above it, it is centred across the width.
    arrangement->setAlignment(picture_, fits ? Qt::AlignTop : Qt::AlignHCenter);
    // The record is now taller or shorter: the panes around it lay themselves out again.
    for (QWidget* widget = marks_; widget; widget = widget->parentWidget()) {
        // Layouts cache their size hints, so each one on the way up has to drop its cache before
        // the new height can count.
        if (QLayout* own = widget->layout()) own->invalidate();
        widget->updateGeometry();
        // The walk ends at the nearest scroll area, which is itself still updated; widgets outside
        // it are left alone, as the area takes up the changed height by scrolling.
        if (qobject_cast<QAbstractScrollArea*>(widget)) break;
    }

}

}  // namespace varnholt
