#pragma once
// The operative video screens on the root model.
#include "video_screen/video_screen_model.h"

class QDialog;
class QWidget;

namespace varnholt {

class LabModel;

/// The video screen model over `model`: reads and writes go straight to the root model,
/// and its change signals are passed on. `model` must outlive it.
class LabVideoScreenModel final : public VideoScreenModel {
    Q_OBJECT

public:
    explicit LabVideoScreenModel(LabModel* model, QObject* parent = nullptr);

    OperativeMediaController* media() const override;
    const std::vector<SourceRecord>& sources() const override;
    std::vector<VideoBookmark> bookmarks() const override;
    const TrainingSession& session() const override;
    void setSelectedTool(SurgicalTool tool) override;
    void setStatus(const QString& status) override;
    void persist() override;
    void addBookmark(const QString& text) override;
    bool libraryShown() const override;
    void openLibrary() override;

private:
    LabModel* model_;
};

/// The operating room's recordings (the practice section without the simulator) over `model`.
QWidget* makeVideoWorkbenchScreen(LabModel* model, QWidget* parent);
/// The library section's screen over `model`.
QWidget* makeLibraryScreen(LabModel* model, QWidget* parent);
/// The evidence sheet «Источники по этапам» over `model`, window-modal on `parent`'s
/// window; not shown yet.
QDialog* makeEvidenceSheet(LabModel* model, QWidget* parent);

}  // namespace varnholt
