#pragma once
// One doctor's debrief of a version as the version panel shows it: "Разбор врача", or
// "Врач отметил ошибку системы" when the doctor reported one, and the comment beneath.
// The date of a debrief is not shown.
#include <QWidget>

#include "cases/case_records.h"

class QLabel;

namespace varnholt {

class SymbolLabel;

class DebriefBlock final : public QWidget {
    Q_OBJECT

public:
    explicit DebriefBlock(const AttemptReview& review, QWidget* parent = nullptr);

    QString heading() const;
    QString comment() const;

private:
    SymbolLabel* heading_;
    QLabel* comment_;
};

}  // namespace varnholt
