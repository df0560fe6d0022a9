/*
 * Shows how far the review of a set of items has come: a headline, one count per decision and a
 * folding list of clickable rows. The constructor builds the fixed widgets once; showDecisions()
 * then reads the session, fills in the numbers and hands the decided items to showRows(), which
 * rebuilds the list through makeRow() when its content differs. A click on a row passes that row's
 * item to the callback given at construction.
 */
#include "review/mri_review_summary.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

#include "review/mri_decision_style.h"
#include "support/enum_labels.h"
#include "theme/corvasse_navigation_button.h"
#include "theme/corvasse_theme.h"
#include "theme/disclosure_group.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/mri_review_measurements.h"
#include "workspace/mri_review_session.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 7;
constexpr int kRowSpacing = 3;
constexpr int kRowInset = 4;

const auto& kDecisions = EnumLabels<MRIReviewDecision>::kCases;

/// A line of a row, letting the row take the clicks.
QLabel* line(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = makeWrappedLabel(text, font, colour, parent);
    // The labels cover the button they lie on, so without this the pointer would meet the label
    // first.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

MRIReviewSummary::MRIReviewSummary(std::function<void(const MRIReviewItem&)> focus, QWidget* parent)
    : QWidget(parent), focus_(std::move(focus)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    reviewed_ = makeLabel(QString(), themeFont(TextStyle::headline), CorvasseTheme::text(), this);
    column->addWidget(reviewed_);
    const QFont caption = themeFont(TextStyle::caption);
    for (const auto& [decision, label] : kDecisions) {
        const MRIDecisionStyle style = decisionStyle(decision);
        auto* count = new SymbolLabel(style.symbol, QString(), caption, style.colour, this);
        // Pushed in table order, because decisionCount() and showDecisions() find a label by its
        // index in kDecisions.
        counts_.push_back(count);
        column->addWidget(count);
    }
    group_ = new DisclosureGroup(QString(), QStringLiteral("Итог по этой серии"), caption, this);
    group_->contentLayout()->setSpacing(kSpacing);
    column->addWidget(group_);
}

SymbolLabel* MRIReviewSummary::decisionCount(MRIReviewDecision decision) const {
    for (size_t at = 0; at < kDecisions.size(); ++at)
        if (kDecisions[at].first == decision) return counts_[at];
    // Reached only for a decision that the table does not list, so a caller must be ready for
    // null.
    return nullptr;
}

void MRIReviewSummary::showDecisions(const std::vector<MRIReviewItem>& items, const MRIReviewSession& session) {
    std::vector<Reviewed> reviewed;
    // One slot per table entry, starting at zero, so a decision that no item has still shows 0.
    std::vector<int> tally(kDecisions.size(), 0);
    for (const MRIReviewItem& item : items) {
        const MRIReviewRecord record = session.record(item.id());
        for (size_t at = 0; at < kDecisions.size(); ++at)
            if (kDecisions[at].first == record.decision) ++tally[at];
        // The tally above takes in every item, but the list takes only those with a stored record
        // that is no longer pending. With one confirmed, one corrected and one pending item, the
        // headline reads 2 of 3 and the list gets two rows.
        if (session.hasRecord(item.id()) && record.decision != MRIReviewDecision::pending)
            reviewed.push_back({item, record});
    }

    reviewed_->setText(QStringLiteral("Проверено %1 из %2").arg(reviewed.size()).arg(items.size()));
    for (size_t at = 0; at < kDecisions.size(); ++at)
        counts_[at]->setText(decisionStyle(kDecisions[at].first).label + QStringLiteral(" · ") +
                             QString::number(tally[at]));
    group_->setEnabled(!reviewed.empty());
    showRows(std::move(reviewed));
}

void MRIReviewSummary::showRows(std::vector<Reviewed> reviewed) {
    // Rebuilt only when a row would read otherwise, so that a row keeps its focus while
    // nothing it shows changed. The old rows go later: one of them may be the sender of
    // the click that led here.
    if (reviewed == shown_) return;
    for (const MRIReviewSummaryRow& row : rows_) {
        // Deletion waits for the event loop, so the old button is hidden at once to keep it from
        // standing beside the new rows.
        row.button->hide();
        row.button->deleteLater();
    }
    for (QWidget* divider : dividers_) divider->deleteLater();
    rows_.clear();
    dividers_.clear();
    // Stored before the rows are made, both for the comparison in the next call and because the
    // loop below reads its entries from here.
    shown_ = std::move(reviewed);
    for (const Reviewed& entry : shown_) {
        rows_.push_back(makeRow(entry));
        group_->contentLayout()->addWidget(rows_.back().button);
        // A divider follows each row, the last one included: two entries give row, divider, row,
        // divider.
        dividers_.push_back(makeDivider(CorvasseTheme::line(), group_->content()));
        group_->contentLayout()->addWidget(dividers_.back());
    }
}

// Builds the button first and then stacks its lines in a layout on it. Lines that do not apply to
// the entry keep their null pointers, so users of rows() must check correction, measurements and
// note.
MRIReviewSummaryRow MRIReviewSummary::makeRow(const Reviewed& entry) {
    const MRIReviewItem& item = entry.item;
    const MRIReviewRecord& record = entry.record;
    const MRIDecisionStyle style = decisionStyle(record.decision);
    const QFont caption = themeFont(TextStyle::caption);

    MRIReviewSummaryRow row;
    row.button = new CorvasseNavigationButton(group_->content());
    row.button->setCursor(Qt::PointingHandCursor);
    auto* lines = new QVBoxLayout(row.button);
    lines->setContentsMargins(kRowInset, kRowInset, kRowInset, kRowInset);
    lines->setSpacing(kRowSpacing);

    const QString heading = item.region() + QStringLiteral(" · ") + style.label;
    // The visible words sit in child labels and the button gets no text of its own here, so
    // assistive tools need the heading as its name.
    row.button->setAccessibleName(heading);
    row.heading = new SymbolLabel(style.symbol, heading, caption, style.colour, row.button);
    row.heading->setWordWrap(true);
    row.heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(row.heading);

    QFont proposalFont = caption;
    proposalFont.setStrikeOut(record.decision != MRIReviewDecision::confirmed);
    row.proposal = line(record.proposal(item), proposalFont, CorvasseTheme::text(), row.button);
    lines->addWidget(row.proposal);
    if (record.decision == MRIReviewDecision::corrected) {
        row.correction =
            line(record.correction, themeFont(TextStyle::caption, QFont::Bold), CorvasseTheme::text(), row.button);
        lines->addWidget(row.correction);
    }
    // Only an item whose source is a contour has a finding to measure; for the other kinds get_if
    // gives null and the line is left out.
    if (const auto* contour = std::get_if<MRIReviewContour>(&item.source)) {
        row.measurements = line(reviewMeasurements(contour->finding), caption, CorvasseTheme::muted(), row.button);
        lines->addWidget(row.measurements);
    }
    if (!record.note.isEmpty()) {
        row.note = line(record.note, caption, CorvasseTheme::muted(), row.button);
        lines->addWidget(row.note);
    }
    // The item is captured by copy, since the entry it comes from lives in shown_, which a later
    // rebuild replaces. An empty callback is skipped because calling it would throw.
    connect(row.button, &QAbstractButton::clicked, this, [this, item] {
        if (focus_) focus_(item);
    });
    return row;
}

}  // namespace varnholt
