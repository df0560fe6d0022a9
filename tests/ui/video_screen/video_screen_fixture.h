#pragma once
// The video screens over a screen model of the test's own: a catalogue, bookmarks, the
// session and a recording controller on the fake player, with a lookup the test answers.
// It notifies only on a change, as the root model does, and counts what the screens ask.
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

#include "app/video/fake_media_playback.h"
#include "simulator/timestamp.h"
#include "video/operative_media_controller.h"
#include "video_screen/video_screen_model.h"

namespace varnholt::test {

inline SourceRecord sourceRecord(std::string id, std::string kind, std::string title, std::string url = {}) {
    SourceRecord record;
    record.id = std::move(id);
    record.kind = std::move(kind);
    record.title = std::move(title);
    record.url = std::move(url);
    return record;
}

/// Answers the reference lookups: each is recorded and answered at once with `stream`.
struct ScriptedLookup {
    int calls = 0;
    std::optional<QUrl> stream;

    ReferenceLookup lookup() {
        return [this](const QUrl&, std::function<void(std::optional<QUrl>)> done) {
            ++calls;
            done(stream);
        };
    }
};

class FixedVideoScreenModel final : public VideoScreenModel {
public:
    explicit FixedVideoScreenModel(std::vector<SourceRecord> sources = {})
        : player_(new FakeMediaPlayback),
          media_(std::unique_ptr<MediaPlayback>(player_), lookup_.lookup(), QStringList()),
          sources_(std::move(sources)) {}

    OperativeMediaController* media() const override { return &media_; }
    const std::vector<SourceRecord>& sources() const override { return sources_; }
    std::vector<VideoBookmark> bookmarks() const override { return bookmarks_; }
    const TrainingSession& session() const override { return session_; }
    void setSelectedTool(SurgicalTool tool) override {
        if (session_.selectedTool == tool) return;
        session_.selectedTool = tool;
        emit sessionChanged();
    }
    void setStatus(const QString& status) override { statuses.push_back(status); }
    void persist() override { ++persists; }
    void addBookmark(const QString& text) override {
        handedTexts.push_back(text);
        std::optional<VideoBookmark> made = VideoBookmark::make(text.toStdString(), media_.sourceID().toStdString(),
                                                                media_.time(), session_.selectedTool, Timestamp::now());
        if (!made) return;
        bookmarks_.push_back(std::move(*made));
        emit bookmarksChanged();
    }
    bool libraryShown() const override { return false; }
    void openLibrary() override {}

    void setBookmarks(std::vector<VideoBookmark> bookmarks) {
        bookmarks_ = std::move(bookmarks);
        emit bookmarksChanged();
    }

    FakeMediaPlayback& player() { return *player_; }
    ScriptedLookup& lookup() { return lookup_; }

    std::vector<QString> statuses;
    std::vector<QString> handedTexts;
    int persists = 0;

private:
    ScriptedLookup lookup_;
    FakeMediaPlayback* player_;
    mutable OperativeMediaController media_;
    std::vector<SourceRecord> sources_;
    std::vector<VideoBookmark> bookmarks_;
    TrainingSession session_;
};

}  // namespace varnholt::test
