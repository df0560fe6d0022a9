#include "workspace/mri_review_record.h"

#include <QStringList>

#include <utility>
#include <variant>

namespace varnholt {

namespace {

template <class T>
void replace(T& part, T value, MRIReviewRecord::Decision& decision) {
    if (part == value) return;
    part = std::move(value);
    decision = MRIReviewRecord::Decision::pending;
}

}  // namespace

void MRIReviewRecord::setDisc(MRIDiscDescription value) { replace(disc, std::move(value), decision); }
void MRIReviewRecord::setManual(QString value) { replace(manual, std::move(value), decision); }
void MRIReviewRecord::setCorrection(QString value) { replace(correction, std::move(value), decision); }
void MRIReviewRecord::setNote(QString value) { replace(note, std::move(value), decision); }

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
