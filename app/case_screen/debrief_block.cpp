/*
 * Fills two labels from one review while constructing and keeps no copy of the review. The getters
 * read the labels back, so they return exactly what is on screen, and a changed review needs a new
 * block.
 */
#include "case_screen/debrief_block.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 6;

}  // namespace

DebriefBlock::DebriefBlock(const AttemptReview& review, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    // The flag alone picks the heading; the comment has no say in it, so a review with an empty
    // comment still gets a heading above an empty label.
    heading_ = new SymbolLabel(
        QStringLiteral("text.bubble"),
        review.systemErrorReported ? QStringLiteral("Врач отметил ошибку системы") : QStringLiteral("Разбор врача"),
        themeFont(TextStyle::caption, QFont::Bold), CorvasseTheme::text(), this);
    heading_->setWordWrap(true);
    column->addWidget(heading_);
    comment_ = makeWrappedLabel(platform::utf8Text(review.comment), themeFont(TextStyle::caption),
                                CorvasseTheme::text(), this);
    column->addWidget(comment_);
}

QString DebriefBlock::heading() const { return heading_->text(); }

QString DebriefBlock::comment() const { return comment_->text(); }

}  // namespace varnholt
