#pragma once
// One record of a pain-history page on the timeline: its date, its title with a mark for
// the chosen record, its score and a bar of the score out of 10 (or "Без оценки").
#include "cabinet_screen/cabinet_plain_button.h"
#include "pain/pain_history.h"

namespace varnholt {

class PainRecordCard final : public CabinetPlainButton {
    Q_OBJECT

public:
    static constexpr QSize kSize{178, 74};

    PainRecordCard(const PainHistory::Details& record, bool chosen, QWidget* parent = nullptr);

    const std::string& recordID() const { return id_; }

private:
    std::string id_;
};

}  // namespace varnholt
