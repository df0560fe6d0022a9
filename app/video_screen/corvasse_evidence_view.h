#pragma once
// The sheet «Источники по этапам»: beside the list of the twelve training stages, for one
// stage, the teaching summary and question, the guidelines, the AO sections and related
// library cards, the moments of the reference recording "V03" (each opens the cue player)
// and further videos. It follows the current training stage until a stage is chosen in the
// list; choosing one is for reading only and never changes the training session. Links
// open in the default browser. It draws from the screen model and redraws when the
// session or the catalogue changes.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "video_screen/media_controller_factory.h"

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace varnholt {

class CorvasseButton;
class EvidencePlayer;
class EvidenceStageRow;
struct EvidenceCue;
class VideoScreenModel;

class CorvasseEvidenceView final : public QDialog {
    Q_OBJECT

public:
    /// The sheet over `parent`'s window; the cue player makes its controllers with
    /// `makeController`.
    CorvasseEvidenceView(VideoScreenModel& model, QWidget* parent,
                         MediaControllerFactory makeController = programMediaControllers());
    ~CorvasseEvidenceView() override;

    /// The id of the stage shown: the chosen one, else the session's current stage.
    std::string stageID() const;
    /// Shows `stageID` (for reading only); none follows the current training stage again.
    void select(const std::optional<std::string>& stageID);

    // What the sheet shows, for the tests.
    QAbstractButton* currentStageButton() const;
    QAbstractButton* libraryButton() const;
    QAbstractButton* closeButton() const;
    /// The stage list's rows in curriculum order.
    const std::vector<EvidenceStageRow*>& stageRows() const { return rows_; }
    QScrollArea* stageList() const { return list_; }
    /// The evidence column (replaced with every change of stage).
    QScrollArea* evidenceColumn() const { return column_; }
    /// The cue player while one is open.
    EvidencePlayer* player() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    /// Rebuilds the evidence column of the shown stage.
    void rebuildColumn();
    void centreShownRow();
    void openCue(const EvidenceCue& cue);

    VideoScreenModel& model_;
    MediaControllerFactory makeController_;
    std::optional<std::string> selectedID_;
    /// The stage the column and the list were last drawn for.
    std::string drawnStage_;
    std::vector<EvidenceStageRow*> rows_;
    QScrollArea* list_;
    QVBoxLayout* columnHolder_;
    QScrollArea* column_ = nullptr;
    CorvasseButton* currentStage_;
    CorvasseButton* library_;
    CorvasseButton* close_;
    QPointer<EvidencePlayer> player_;
};

}  // namespace varnholt
