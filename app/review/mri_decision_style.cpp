/*
 * Maps a review decision to its label, symbol and colour; the label comes from the decision's raw
 * value, the other two from the switch.
 */
#include "review/mri_decision_style.h"

#include "platform/utf8_text.h"
#include "support/enum_labels.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

MRIDecisionStyle decisionStyle(MRIReviewDecision decision) {
    const QString label = platform::utf8Text(rawValue(decision));
    switch (decision) {
        case MRIReviewDecision::confirmed:
            return {label, QStringLiteral("checkmark.circle.fill"), CorvasseTheme::mint()};
        case MRIReviewDecision::rejected:
            return {label, QStringLiteral("xmark.circle.fill"), CorvasseTheme::orange()};
        case MRIReviewDecision::corrected:
            return {label, QStringLiteral("pencil.circle.fill"), CorvasseTheme::systemCyan()};
        // Pending leaves the switch for the final return. With no default case, compilers can warn
        // when a new decision is not handled.
        case MRIReviewDecision::pending:
            break;
    }
    return {label, QStringLiteral("clock"), CorvasseTheme::muted()};
}

}  // namespace varnholt
