#pragma once
// The button of one moment of "V03" in the evidence sheet: a play symbol, the moment's
// time and its title on a faint rounded ground; the whole row is the button.
#include <QAbstractButton>

class QLabel;

#include "video_screen/corvasse_evidence.h"

namespace varnholt {

class EvidenceCueButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit EvidenceCueButton(const CorvasseEvidence::Cue& cue, QWidget* parent = nullptr);

    const CorvasseEvidence::Cue& cue() const { return cue_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshSymbol();

    CorvasseEvidence::Cue cue_;
    QLabel* symbol_;
};

}  // namespace varnholt
