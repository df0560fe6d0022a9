#pragma once
// How a review decision is shown wherever it appears: its label, symbol and colour.
#include <QColor>
#include <QString>

#include "workspace/mri_review_decision.h"

namespace varnholt {

struct MRIDecisionStyle {
    QString label;  ///< "На проверке", "Подтверждено", "Отклонено", "Исправлено"
    QString symbol;  ///< "clock", "checkmark.circle.fill", "xmark.circle.fill", "pencil.circle.fill"
    QColor colour;   ///< secondary text, the theme's mint, orange, cyan
};

MRIDecisionStyle decisionStyle(MRIReviewDecision decision);

}  // namespace varnholt
