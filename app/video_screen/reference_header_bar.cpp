/*
 * Lays out a single row: the recording's title above its citation link on the left, the article
 * and original links on the right. The texts and addresses are set once, in the constructor, and
 * nothing here is connected to a player, so the bar needs no refreshing.
 */
#include "video_screen/reference_header_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "theme/caption_link.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/reference_lookup.h"

namespace varnholt {

namespace {

CaptionLink* makeLink(const QString& text, const QString& symbol, const QUrl& address, TextStyle style,
                      QWidget* parent) {
    auto* link = new CaptionLink(text, symbol, parent);
    // A font set on the link itself takes precedence over the bar's callout font, which is how the
    // citation can be in caption type.
    link->setFont(themeFont(style));
    link->setAddress(address);
    return link;
}

}  // namespace

ReferenceHeaderBar::ReferenceHeaderBar(QWidget* parent) : QWidget(parent) {
    setBackground(this, CorvasseTheme::pine());
    setFont(themeFont(TextStyle::callout));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);

    // Created without a parent: addLayout() below hands it to the row. The widgets put in it
    // already belong to the bar.
    auto* identity = new QVBoxLayout();
    identity->setSpacing(3);
    title_ = new SymbolLabel(QStringLiteral("film"), QStringLiteral("Учебная запись V03 · L5–S1 · Другой пациент"),
                             themeFont(TextStyle::subheadline, QFont::DemiBold), CorvasseTheme::mint(), this);
    identity->addWidget(title_, 0, Qt::AlignLeft);
    citation_ = makeLink(ReferencePublication::citation(), QStringLiteral("person.2"),
                         ReferencePublication::abstractPage(), TextStyle::caption, this);
    // Left alignment keeps the link at its own width instead of stretching it across the column.
    identity->addWidget(citation_, 0, Qt::AlignLeft);
    row->addLayout(identity);
    // Takes up the spare width, so the identity column stays at the left edge and the two links at
    // the right.
    row->addStretch(1);

    article_ = makeLink(QStringLiteral("Статья и текст"), QStringLiteral("doc.text"),
                        ReferencePublication::articlePage(), TextStyle::callout, this);
    row->addWidget(article_, 0, Qt::AlignVCenter);
    original_ = makeLink(QStringLiteral("Оригинал"), QStringLiteral("arrow.up.right.video"), referenceStreamPage(),
                         TextStyle::callout, this);
    row->addWidget(original_, 0, Qt::AlignVCenter);
}

}  // namespace varnholt
