/*
 * Pure functions without state: the transport hands in the controller's current rate or zoom and
 * sets the result, and the side panel gets its bookmark list here.
 */
#include "video_screen/workbench_rules.h"

#include <algorithm>

namespace varnholt {

float nextRate(float rate) {
    if (rate == 1.0f) return 0.5f;
    if (rate == 0.5f) return 1.5f;
    return 1.0f;
}

QString rateCaption(float rate) { return QStringLiteral("×") + QString::number(double(rate), 'f', 1); }

// From 1 the steps are 1.25, 1.5, 1.75 and 2; quarters are exact in binary, so 2 is met exactly.
double nextZoom(double zoom) { return zoom >= 2 ? 1 : zoom + 0.25; }

QString frameMarkText(const QString& note) { return note.isEmpty() ? QStringLiteral("Отметка кадра") : note; }

bool noteCanBeSaved(const QString& note) { return !trimmedNote(note.toStdString()).empty(); }

std::vector<VideoBookmark> bookmarksOfSource(const std::vector<VideoBookmark>& bookmarks, const QString& sourceID) {
    const std::string wanted = sourceID.toStdString();
    std::vector<VideoBookmark> chosen;
    // Walking backwards gives newest first only while bookmarks are stored in the order they were
    // made.
    std::copy_if(bookmarks.rbegin(), bookmarks.rend(), std::back_inserter(chosen),
                 [&](const VideoBookmark& bookmark) { return bookmark.sourceID == wanted; });
    return chosen;
}

}  // namespace varnholt
