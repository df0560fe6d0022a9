// Video bookmarks: notes on moments of the operative recording, kept in the preferences.
#include "shell/lab_model.h"

#include "simulator/data_coding.h"
#include "simulator/timestamp.h"

namespace varnholt {

void LabModel::addBookmark(const QString& note) {
    std::optional<VideoBookmark> bookmark = VideoBookmark::make(
        note.toStdString(), media_->sourceID().toStdString(), media_->time(), session_.selectedTool, Timestamp::now());
    if (!bookmark) return;
    std::vector<VideoBookmark> next = bookmarks_;
    next.push_back(std::move(*bookmark));
    setBookmarks(std::move(next));
    saveBookmarks();
}

void LabModel::saveBookmarks() {
    try {
        const std::string encoded = encodeBookmarksForPreferences(bookmarks_);
        preferences_->setValue(QLatin1String(kVideoBookmarksKey), QByteArray::fromStdString(encoded));
        preferences_->sync();
    } catch (const DataEncodingError&) {
        // The stored list stays as it was; the list in memory keeps the new bookmark.
    }
}

}  // namespace varnholt
