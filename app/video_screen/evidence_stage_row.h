#pragma once
// One row of the evidence sheet's stage list: the stage number, the icon of the stage's
// instrument, the stage title, and the location mark on the row of the current training
// stage. The row of the stage shown lies on a mint ground; the whole row is the button.
#include <QAbstractButton>
#include <string>

namespace varnholt {

struct TrainingStage;

class EvidenceStageRow final : public QAbstractButton {
    Q_OBJECT

public:
    /// `position` counts from 0.
    EvidenceStageRow(const TrainingStage& stage, int position, QWidget* parent = nullptr);

    const std::string& stageID() const { return stageID_; }
    /// The row's stage is the one the sheet shows (mint ground).
    bool isShownStage() const { return shown_; }
    void setShownStage(bool shown);
    /// The location mark of the current training stage.
    bool hasLocationMark() const;
    void setLocationMark(bool mark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string stageID_;
    bool shown_ = false;
    QWidget* mark_;
};

}  // namespace varnholt
