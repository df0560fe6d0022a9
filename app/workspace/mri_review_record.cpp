#include "workspace/mri_review_record.h"

#include <QStringList>

#include <variant>

namespace varnholt {

QString MRIReviewRecord::proposal(const MRIReviewItem& item) const {
    if (const auto* observation = std::get_if<SPIDERObservation>(&item.source))
        return QString::fromStdString(observation->title);
    QStringList parts;
    for (const QString& part : {QString::fromStdString(disc.summary()), manual.trimmed()})
        if (!part.isEmpty()) parts.append(part);
    return parts.join(QStringLiteral(" · "));
}

bool MRIReviewRecord::canDecide(Decision wanted, const MRIReviewItem& item) const {
    const QString proposed = proposal(item);
    const QString corrected = correction.trimmed();
    if (proposed.isEmpty()) return false;
    switch (wanted) {
        case Decision::pending:
            return false;
        case Decision::confirmed:
        case Decision::rejected:
            return corrected.isEmpty();
        case Decision::corrected:
            return !corrected.isEmpty() && corrected != proposed && !note.trimmed().isEmpty();
    }
    return false;
}

}  // namespace varnholt
