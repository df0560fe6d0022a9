/*
 * Adapts the root model to the interface the operative video screens are written against.
 * LabVideoScreenModel caches nothing: each getter reads LabModel at the time of the call and each
 * setter writes to it, while changes of sources, bookmarks and session are relayed as signals. The
 * make functions give each screen its own adapter and tie the adapter's life to that screen.
 */
#include "shell/video_binding.h"

#include "shell/lab_model.h"
#include "video_screen/corvasse_evidence_view.h"
#include "video_screen/library_view.h"
#include "video_screen/video_workbench_view.h"

namespace varnholt {

LabVideoScreenModel::LabVideoScreenModel(LabModel* model, QObject* parent) : VideoScreenModel(parent), model_(model) {
    connect(model_, &LabModel::sourcesChanged, this, &VideoScreenModel::sourcesChanged);
    connect(model_, &LabModel::bookmarksChanged, this, &VideoScreenModel::bookmarksChanged);
    connect(model_, &LabModel::sessionChanged, this, &VideoScreenModel::sessionChanged);
}

OperativeMediaController* LabVideoScreenModel::media() const { return model_->media(); }

const std::vector<SourceRecord>& LabVideoScreenModel::sources() const { return model_->sources(); }

std::vector<VideoBookmark> LabVideoScreenModel::bookmarks() const { return model_->bookmarks(); }

const TrainingSession& LabVideoScreenModel::session() const { return model_->session(); }

// The session is replaced as a whole, so the current one is copied, one field changed and the
// result handed back; the other fields keep their values.
void LabVideoScreenModel::setSelectedTool(SurgicalTool tool) {
    TrainingSession next = model_->session();
    next.selectedTool = tool;
    model_->setSession(std::move(next));
}

void LabVideoScreenModel::setStatus(const QString& status) { model_->setStatus(status); }

void LabVideoScreenModel::persist() { model_->persist(); }

void LabVideoScreenModel::addBookmark(const QString& text) { model_->addBookmark(text); }

bool LabVideoScreenModel::libraryShown() const { return model_->section() == LabSection::library; }

void LabVideoScreenModel::openLibrary() {
    // When the library is already shown, the section is not set again.
    if (model_->section() != LabSection::library) model_->setSection(LabSection::library);
}

namespace {

/// `screen` made over a new video screen model, which goes with the screen after the
/// screen's own children (they go in the order they came).
template <class Make>
auto withVideoModel(LabModel* model, Make make) {
    // Made without a parent because the screen that will own it needs the reference in its
    // constructor.
    auto* video = new LabVideoScreenModel(model);
    auto* screen = make(*video);
    // Must follow the screen's construction: QObject deletes children in the order they were
    // added, so widgets built by then are gone before the adapter they may refer to. A child added
    // later would outlive it.
    video->setParent(screen);
    return screen;
}

}  // namespace

QWidget* makeVideoWorkbenchScreen(LabModel* model, QWidget* parent) {
    return withVideoModel(model, [&](VideoScreenModel& video) { return new VideoWorkbenchView(video, parent); });
}

QWidget* makeLibraryScreen(LabModel* model, QWidget* parent) {
    return withVideoModel(model, [&](VideoScreenModel& video) { return new LibraryView(video, parent); });
}

QDialog* makeEvidenceSheet(LabModel* model, QWidget* parent) {
    return withVideoModel(model, [&](VideoScreenModel& video) { return new CorvasseEvidenceView(video, parent); });
}

}  // namespace varnholt
