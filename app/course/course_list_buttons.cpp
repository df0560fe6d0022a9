/*
 * Makes the buttons of the module list by laying symbols and labels out inside a GroundButton,
 * which paints the ground under them and takes the pointer for them. Both makers also store the
 * title as the button's own text and accessible name. A module row starts in the unselected
 * colours and carries its module id in its object name; CourseView finds rows by that name and
 * recolours them through moduleRowGround.
 */
#include "course/course_list_buttons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/colour_opacity.h"

namespace varnholt {

namespace {

constexpr int kRoundsPadding = 12;
constexpr qreal kRoundsRadius = 7;
constexpr int kRowPadding = 14;
constexpr qreal kRowRadius = 12;
constexpr int kRowSpacing = 12;
constexpr int kBadgeSpacing = 6;
constexpr int kTextSpacing = 5;
constexpr int kSymbolGap = 6;
constexpr int kRowSymbolSide = 18;

/// A symbol drawn in `colour`, `side` points square.
QLabel* makeSymbol(const QString& name, int side, const QColor& colour, QWidget* parent) {
    auto* symbol = new QLabel(parent);
    symbol->setFixedSize(side, side);
    // The size is in points, so the parent's pixel ratio goes along: at ratio 2 an 18-point symbol
    // covers 36 device pixels.
    symbol->setPixmap(symbolPixmap(name, QSize(side, side), colour, parent->devicePixelRatioF()));
    return symbol;
}

}  // namespace

GroundButton* makeRoundsButton(QWidget* parent) {
    const QColor mint = CorvasseTheme::mint();
    auto* button = new GroundButton({withOpacity(mint, 0.14f), withOpacity(mint, 0.22f), withOpacity(mint, 0.32f)},
                                    kRoundsRadius, parent);
    const QString title = QStringLiteral("Клинические разборы");
    button->setObjectName(QStringLiteral("roundsButton"));
    // GroundButton::paintEvent draws no text, so this is not what the user sees; the label added
    // below is.
    button->setText(title);
    button->setAccessibleName(title);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(kRoundsPadding, kRoundsPadding, kRoundsPadding, kRoundsPadding);
    row->setSpacing(kSymbolGap);
    const QFont font = themeFont(TextStyle::body, QFont::Medium);
    row->addWidget(makeSymbol(QStringLiteral("stethoscope"), QFontMetrics(font).height(), mint, button));
    row->addWidget(makeLabel(title, font, mint, button), 1);
    return button;
}

GroundColours moduleRowGround(bool selected) {
    const QColor rest = selected ? withOpacity(CorvasseTheme::systemMint(), 0.12f) : withOpacity(QColor(Qt::white), 0.03f);
    // Hovering the chosen row changes nothing, 0.12 stays 0.12, while another row goes from 0.03
    // to 0.06. A press gives mint at 0.18 in both cases.
    const QColor hovered = selected ? rest : withOpacity(QColor(Qt::white), 0.06f);
    return {rest, hovered, withOpacity(CorvasseTheme::systemMint(), 0.18f)};
}

// This name is what ties a row to its module: "M1" gives "courseModule-M1", and rows with the same
// id share a name.
QString moduleRowName(const QString& id) { return QStringLiteral("courseModule-") + id; }

GroundButton* makeCourseModuleRow(const CourseModule& module, QWidget* parent) {
    auto* button = new GroundButton(moduleRowGround(false), kRowRadius, parent);
    const QString id = platform::utf8Text(module.id);
    const QString title = platform::utf8Text(module.title);
    button->setObjectName(moduleRowName(id));
    button->setText(title);
    button->setAccessibleName(title);

    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    row->setSpacing(kRowSpacing);
    row->setAlignment(Qt::AlignTop);

    auto* badge = new QVBoxLayout;
    badge->setSpacing(kBadgeSpacing);
    const QColor mint = CorvasseTheme::mint();
    badge->addWidget(makeSymbol(QStringLiteral("graduationcap"), kRowSymbolSide, mint, button), 0, Qt::AlignHCenter);
    badge->addWidget(makeLabel(id, themeMonospacedFont(TextStyle::caption), mint, button), 0, Qt::AlignHCenter);
    row->addLayout(badge);
    // Works only after addLayout, as the row must already hold the badge. Without it the column
    // would be stretched to the height of a long wrapped title and its symbol and id pulled apart.
    row->setAlignment(badge, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kTextSpacing);
    texts->addWidget(makeWrappedLabel(title, themeFont(TextStyle::subheadline), CorvasseTheme::text(), button));
    texts->addWidget(makeLabel(QString::number(module.minutes) + QStringLiteral(" мин"), themeFont(TextStyle::caption2),
                               CorvasseTheme::muted(), button));
    row->addLayout(texts, 1);
    row->setAlignment(texts, Qt::AlignTop);
    return button;
}

}  // namespace varnholt
