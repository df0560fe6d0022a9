/*
 * Draws the navigation column and keeps it in step with the root model. The constructor builds the
 * brand, the scrolling groups and the footer, and fills the maps that lead from a section to its
 * row, icon and text. A click on a row changes the model's section; the highlight follows when the
 * model signals back to refresh(), which derives the whole look from the model, the cabinet
 * connection and the stored role. Scrolling to the selected row is deferred to the event loop,
 * because it needs finished geometry.
 */
#include "shell/section_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QSettings>
#include <QVBoxLayout>

#include "shell/lab_model.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

// The minimum and maximum are enforced on the widget, while the ideal width is just what
// sizeHint() asks for.
constexpr int kMinimumWidth = 224;
constexpr int kIdealWidth = 246;
constexpr int kMaximumWidth = 300;
constexpr int kRowSymbolPixels = 15;
// The frame is wider than the 15-pixel symbol, so symbols are centred in a column of fixed width
// and the row texts start at the same place.
constexpr int kRowSymbolFrame = 20;
constexpr int kLockSymbolPixels = 10;
/// The room kept above and below the selected row when it is scrolled into view.
constexpr int kRevealMargin = 12;

QLabel* symbolLabel(const QString& symbol, int pixels, const QColor& colour, int frameWidth, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolPixmap(symbol, QSize(pixels, pixels), colour, parent->devicePixelRatioF()));
    label->setFixedWidth(frameWidth);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString displayName() { return QString::fromUtf8(kCorvasseBrandDisplayName); }

}  // namespace

// Built once, on the first call. The order is the display order, and buildGroups() relies on the
// first group being the one above the role picker. A section may appear just once, since rows are
// kept by section, and cabinet must stay listed because refresh() looks up its row
// unconditionally.
const std::vector<SidebarGroup>& sidebarGroups() {
    using S = LabSection;
    static const std::vector<SidebarGroup> groups = {
        {QStringLiteral("Рабочее место"), {S::patients, S::cabinet, S::imaging, S::practice, S::review}},
        {displayName(),
         {S::bodyAtlas, S::lumbosacral, S::cells, S::microbiology, S::mriLesson, S::courseLesson, S::practiceLesson}},
        {QStringLiteral("Материалы"), {S::atlas, S::instruments, S::course, S::presentations, S::library}},
        {QStringLiteral("Настройки"), {S::specialties, S::assistant}},
    };
    return groups;
}

// Gives the visible text; the row's tooltip and accessible name use rawValue() for the cabinet
// too.
QString sidebarRowText(LabSection section) {
    return section == LabSection::cabinet ? QStringLiteral("Кабинеты") : rawValue(section);
}

// Neither the model nor the preferences are owned here; both are used after construction and must
// outlive the sidebar.
SectionSidebar::SectionSidebar(LabModel* model, QSettings* preferences, QWidget* parent)
    : QWidget(parent), model_(model), preferences_(preferences) {
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(13, 20, 13, 20);
    column->addWidget(buildBrand());
    column->addWidget(makeDivider(CorvasseTheme::line(), this));
    // The groups take the spare height, which keeps the footer at the bottom edge.
    column->addWidget(buildGroups(), 1);
    column->addWidget(makeDivider(CorvasseTheme::line(), this));
    column->addWidget(buildFooter());

    connect(model_, &LabModel::sectionChanged, this, &SectionSidebar::refresh);
    connect(model_, &LabModel::sectionChanged, this, &SectionSidebar::scheduleReveal);
    // The connection state decides the lock symbol and whether the role picker is shown.
    connect(model_->cabinet(), &CabinetWorkspace::connectedChanged, this, &SectionSidebar::refresh);
    // Must come after the builders: it uses the rows, the lock label and the role buttons they
    // create, and gives the icons their first pixmaps.
    refresh();
}

// The section may have changed while the sidebar was hidden, so the row is brought into view again
// on showing.
void SectionSidebar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleReveal();
}

void SectionSidebar::scheduleReveal() {
    // Once the rows are laid out at the sidebar's height.
    QTimer::singleShot(0, this, &SectionSidebar::revealSelectedRow);
}

// Runs after the event that asked for it, so it reads the section afresh and reveals the latest
// one.
void SectionSidebar::revealSelectedRow() {
    const auto selected = rows_.find(model_->section());
    // A section without a row, or a row hidden within the sidebar, leaves the scroll position
    // alone.
    if (selected == rows_.end() || !selected->second->isVisibleTo(this)) return;
    // Applies any pending layout now; otherwise the scroll could be computed from old row
    // positions, for instance after the role picker appeared or vanished.
    if (QLayout* layout = groups_->widget()->layout()) layout->activate();
    // With the margin on both sides, a row of 33 pixels asks for 33 + 2 × 12 = 57 pixels of the
    // visible height.
    groups_->ensureWidgetVisible(selected->second, 0, kRevealMargin);
}

QWidget* SectionSidebar::buildBrand() {
    auto* brand = new QWidget(this);
    brand->setAccessibleName(displayName());
    auto* row = new QHBoxLayout(brand);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(10);
    row->addWidget(new CorvasseMark(46, brand));
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(
        makeLabel(QStringLiteral("Ombrisk"), themeFontOfSize(18, QFont::Bold), CorvasseTheme::text(), brand));
    QFont lantrel = themeFontOfSize(11, QFont::Bold);
    lantrel.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    words->addWidget(makeLabel(QStringLiteral("LANTREL"), lantrel, CorvasseTheme::mint(), brand));
    row->addLayout(words);
    row->addStretch(1);
    return brand;
}

QWidget* SectionSidebar::buildGroups() {
    auto* scroll = new QScrollArea(this);
    // Kept for revealSelectedRow(), which scrolls this area.
    groups_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area still scrolls with its bar hidden, by wheel or from code.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area and its viewport both have to stay unfilled, or they would cover the gradient from
    // paintEvent().
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    const std::vector<SidebarGroup>& groups = sidebarGroups();
    stack->addWidget(buildGroup(groups[0]));
    // The role picker sits between the first group and the rest, outside the group list.
    stack->addWidget(buildRolePicker());
    for (std::size_t i = 1; i < groups.size(); ++i) stack->addWidget(buildGroup(groups[i]));
    // Takes the height left over when the groups are shorter than the area, so they stay packed at
    // the top.
    stack->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget() turns it on; the gradient shows through
    return scroll;
}

QWidget* SectionSidebar::buildGroup(const SidebarGroup& group) {
    auto* box = new QWidget(this);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    QFont headerFont = themeFont(TextStyle::caption2, QFont::DemiBold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QLabel* header = makeLabel(group.title.toUpper(), headerFont, CorvasseTheme::muted(), box);
    header->setContentsMargins(11, 10, 0, 5);
    // Screen readers get the title in its normal case, not the capitals that are drawn.
    header->setAccessibleName(group.title);
    stack->addWidget(header);
    for (LabSection section : group.sections) stack->addWidget(buildRow(section));
    return box;
}

CorvasseNavigationButton* SectionSidebar::buildRow(LabSection section) {
    auto* row = new CorvasseNavigationButton(this);
    row->setMinimumHeight(33);
    row->setToolTip(rawValue(section));
    row->setAccessibleName(rawValue(section));
    // The row can be reached with Tab, but a mouse click does not move keyboard focus to it.
    row->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    // The icon stays empty here, and the text gets no font: both depend on selection and are set
    // by refresh().
    QLabel* icon = new QLabel(row);
    icon->setFixedWidth(kRowSymbolFrame);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel* text = new QLabel(row);
    text->setTextFormat(Qt::PlainText);
    text->setText(sidebarRowText(section));
    text->setWordWrap(true);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(text, 1);
    // The cabinet row alone carries a trailing lock, whose pixmap refresh() chooses.
    if (section == LabSection::cabinet) {
        cabinetLock_ = new QLabel(row);
        cabinetLock_->setAlignment(Qt::AlignCenter);
        layout->addWidget(cabinetLock_);
    }
    // Lets the mouse through the labels, so the button beneath handles hover and clicks over its
    // whole area. The loop has to follow the creation of the lock label to include it.
    for (QLabel* label : row->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The row does not mark itself selected; that happens when the model reports the new section,
    // so a change from elsewhere looks the same.
    connect(row, &QAbstractButton::clicked, this, [this, section] { model_->setSection(section); });
    // A second row for the same section would replace the first in these maps, and refresh() would
    // no longer update the first.
    rows_[section] = row;
    rowIcons_[section] = icon;
    rowTexts_[section] = text;
    return row;
}

QWidget* SectionSidebar::buildRolePicker() {
    rolePicker_ = new QWidget(this);
    rolePicker_->setToolTip(QStringLiteral("Выбор текста учебных вопросов. Доступ к кабинету требует входа на сайте."));
    auto* stack = new QVBoxLayout(rolePicker_);
    stack->setContentsMargins(0, 12, 0, 0);
    stack->setSpacing(4);
    QLabel* title =
        makeLabel(QStringLiteral("Учебная роль"), themeFont(TextStyle::caption), CorvasseTheme::muted(), rolePicker_);
    title->setContentsMargins(11, 0, 0, 0);
    stack->addWidget(title);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(4);
    doctorRole_ = new CorvasseButton(QStringLiteral("Врач"), rolePicker_);
    researcherRole_ = new CorvasseButton(QStringLiteral("Исследователь"), rolePicker_);
    for (CorvasseButton* option : {doctorRole_, researcherRole_}) {
        option->setControlSize(ControlSize::small);
        option->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segments->addWidget(option);
    }
    stack->addLayout(segments);
    // The role is stored as a single flag: false for the doctor, true for the researcher.
    connect(doctorRole_, &QAbstractButton::clicked, this, [this] { chooseRole(false); });
    connect(researcherRole_, &QAbstractButton::clicked, this, [this] { chooseRole(true); });
    return rolePicker_;
}

QWidget* SectionSidebar::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(5, 0, 5, 0);
    QLabel* cap = symbolLabel(QStringLiteral("graduationcap.fill"), 16, CorvasseTheme::mint(), 20, footer);
    row->addWidget(cap);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    words->addWidget(makeLabel(QStringLiteral("Учебная версия 0.1"), themeFont(TextStyle::caption, QFont::Medium),
                               CorvasseTheme::text(), footer));
    words->addWidget(
        makeLabel(QStringLiteral("Engine Brenlow"), themeFont(TextStyle::caption2), CorvasseTheme::muted(), footer));
    row->addLayout(words);
    row->addStretch(1);
    return footer;
}

void SectionSidebar::chooseRole(bool research) {
    // Read before it is overwritten, to tell a real change from a click on the role already
    // chosen. With false stored, choosing the doctor emits nothing, while choosing the researcher
    // emits the signal once.
    const bool stored = preferences_->value(QLatin1String(kOfflineResearchKey), false).toBool();
    preferences_->setValue(QLatin1String(kOfflineResearchKey), research);
    // Writes the choice out now instead of waiting for QSettings to do so later.
    preferences_->sync();
    // The buttons are updated before the signal goes out, so listeners find the sidebar already
    // showing the new role.
    refresh();
    if (stored != research) emit offlineResearchChanged();
}

// Walks the groups because the map's own order need not be the order on screen. at() relies on the
// constructor having built a row for each listed section.
std::vector<CorvasseNavigationButton*> SectionSidebar::rowsInOrder() const {
    std::vector<CorvasseNavigationButton*> rows;
    for (const SidebarGroup& group : sidebarGroups())
        for (LabSection section : group.sections) rows.push_back(rows_.at(section));
    return rows;
}

// Recomputes everything from current state instead of applying a difference, so it can be called
// repeatedly and for any of its triggers.
void SectionSidebar::refresh() {
    // Pixmaps are rendered at the current pixel ratio to stay sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    for (const auto& [section, row] : rows_) {
        const bool selected = model_->section() == section;
        row->setSelected(selected);
        rowTexts_.at(section)->setFont(themeFont(TextStyle::body, selected ? QFont::DemiBold : QFont::Normal));
        const QColor iconColour = selected ? CorvasseTheme::base() : CorvasseTheme::mint();
        rowIcons_.at(section)->setPixmap(
            symbolPixmap(icon(section), QSize(kRowSymbolPixels, kRowSymbolPixels), iconColour, ratio));
    }
    const bool connected = model_->cabinet()->connected();
    CorvasseNavigationButton* cabinet = rows_.at(LabSection::cabinet);
    // The lock takes the row's ink colour, asked for after the loop above has updated the row's
    // selection.
    cabinetLock_->setPixmap(symbolPixmap(connected ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.fill"),
                                         QSize(kLockSymbolPixels, kLockSymbolPixels), cabinet->ink(), ratio));
    cabinet->setAccessibleDescription(connected ? QStringLiteral("Подключено") : QStringLiteral("Нет подключения"));

    // Hiding the picker leaves the stored role untouched, so the same choice returns once the
    // connection ends.
    rolePicker_->setVisible(!connected);
    // With nothing stored yet, the doctor's role is shown as chosen.
    const bool research = preferences_->value(QLatin1String(kOfflineResearchKey), false).toBool();
    doctorRole_->setProminent(!research);
    researcherRole_->setProminent(research);
}

// The preferred width is fixed at 246, inside the 224 to 300 limits, whatever the texts need; the
// height still comes from the layout.
QSize SectionSidebar::sizeHint() const { return {kIdealWidth, QWidget::sizeHint().height()}; }

void SectionSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The gradient is laid over the full widget rectangle, not the exposed part, so partial
    // repaints join without a seam.
    painter.fillRect(rect(), CorvasseTheme::sidebar(QRectF(rect())));
}

}  // namespace varnholt
