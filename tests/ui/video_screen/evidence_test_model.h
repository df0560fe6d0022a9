#pragma once
// A screen model for the evidence sheet's tests: a catalogue and a session the test sets,
// and a count of every write the sheet makes to the model.
#include <memory>
#include <vector>

#include "app/video/fake_media_playback.h"
#include "video/operative_media_controller.h"
#include "video_screen/video_screen_model.h"

namespace varnholt::test {

class EvidenceTestModel final : public VideoScreenModel {
public:
    OperativeMediaController* media() const override { return media_.get(); }
    const std::vector<SourceRecord>& sources() const override { return sources_; }
    std::vector<VideoBookmark> bookmarks() const override { return {}; }
    const TrainingSession& session() const override { return session_; }
    void setSelectedTool(SurgicalTool) override { writes += 1; }
    void setStatus(const QString&) override { writes += 1; }
    void persist() override { writes += 1; }
    void addBookmark(const QString&) override { writes += 1; }
    bool libraryShown() const override { return libraryShown_; }
    void openLibrary() override {
        libraryOpenings += 1;
        libraryShown_ = true;
    }

    void setSources(std::vector<SourceRecord> sources) {
        sources_ = std::move(sources);
        emit sourcesChanged();
    }
    void setStageIndex(int64_t index) {
        session_.stageIndex = index;
        emit sessionChanged();
    }
    void setLibraryShown(bool shown) { libraryShown_ = shown; }

    /// Writes other than opening the library.
    int writes = 0;
    int libraryOpenings = 0;

private:
    std::unique_ptr<OperativeMediaController> media_ =
        std::make_unique<OperativeMediaController>(std::make_unique<FakeMediaPlayback>());
    std::vector<SourceRecord> sources_;
    TrainingSession session_;
    bool libraryShown_ = false;
};

/// A catalogue card of `id` at `url`.
inline SourceRecord card(const std::string& id, const std::string& url, const std::string& kind = "Статья") {
    SourceRecord record;
    record.id = id;
    record.kind = kind;
    record.title = "Карточка " + id;
    record.url = url;
    record.use = "Назначение " + id;
    record.access = "Доступ " + id;
    return record;
}

}  // namespace varnholt::test
