/*
 * Builds the card of one catalogue record entirely in the constructor, adding rows from top to
 * bottom to a single column. Whether the record is a video decides both the note in the header and
 * the symbol of the link. The link and licence rows depend on the record's data, while the other
 * rows are added even when their text is empty.
 */
#include "video_screen/library_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "theme/caption_link.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/catalogue_address.h"

namespace varnholt {

namespace {

constexpr int kMargin = 18;
constexpr int kSpacing = 9;
constexpr qreal kRadius = 15;

QColor cardGround() {
    QColor ground(Qt::white);
    ground.setAlphaF(0.04);
    return ground;
}

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

// The record is only read during construction and its strings are converted to QString, so the
// card does not need it afterwards.
LibraryCard::LibraryCard(const SourceRecord& record, QWidget* parent)
    : RoundedPanel(cardGround(), kRadius, parent), id_(text(record.id)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);

    // The kind must match exactly; a different spelling or letter case gets the check note and the
    // arrow symbol.
    const bool video = record.kind == "Видео";
    auto* header = new QHBoxLayout;
    header->addWidget(makeLabel(id_ + QStringLiteral(" · ") + text(record.kind),
                                themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), this));
    // This stretch and the note both have factor 1, so they share the width that the id label
    // leaves.
    header->addStretch(1);
    // A long check note wraps rather than widen the card past the list.
    review_ = makeWrappedLabel(video ? QStringLiteral("Требует просмотра") : text(record.checked),
                               themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    review_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    header->addWidget(review_, 1);
    column->addLayout(header);

    // The title is shown only as the text of the link, so without a parsed address the card has no
    // title row and link_ stays null.
    if (const std::optional<QUrl> address = catalogueAddress(record.url)) {
        link_ =
            new CaptionLink(text(record.title),
                            video ? QStringLiteral("play.rectangle") : QStringLiteral("arrow.up.right.square"), this);
        link_->setFont(themeFont(TextStyle::headline));
        link_->setAddress(*address);
        link_->setElidesText(true);
        column->addWidget(link_, 0, Qt::AlignLeft);
    }
    column->addWidget(
        makeWrappedLabel(text(record.use), themeFont(TextStyle::subheadline), CorvasseTheme::text(), this));
    column->addWidget(
        makeWrappedLabel(text(record.access), themeFont(TextStyle::caption), CorvasseTheme::muted(), this));
    column->addWidget(
        makeWrappedLabel(text(record.evidence), themeFont(TextStyle::caption2), CorvasseTheme::muted(), this));
    // A case-sensitive substring test: "CC BY-SA" passes too, while "CC0" or "CC-BY" does not and
    // adds no row.
    if (record.license.find("CC BY") != std::string::npos)
        column->addWidget(
            makeWrappedLabel(text(record.license), themeFont(TextStyle::caption2), CorvasseTheme::orange(), this));
    column->addWidget(makeWrappedLabel(QStringLiteral("Обучение модели: права не подтверждены"),
                                       themeFont(TextStyle::caption2), CorvasseTheme::orange(), this));
}

}  // namespace varnholt
