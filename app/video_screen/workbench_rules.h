#pragma once
// The workbench's small rules, apart from its widgets: the rate and zoom cycles of the
// transport tiles, the frame mark's text, when a note can be saved, and which bookmarks
// the side panel lists.
#include <QString>

#include <vector>

#include "simulator/video_bookmark.h"

namespace varnholt {

/// The rate after `rate`: 1.0 → 0.5 → 1.5 → 1.0; anything else gives 1.0 (exact comparisons).
float nextRate(float rate);
/// The rate tile's caption: "×1.0", "×0.5", "×1.5".
QString rateCaption(float rate);
/// The zoom after `zoom`: a quarter more, back to 1 from 2 or more.
double nextZoom(double zoom);
/// What a frame mark hands to the bookmarks: the note as typed, or "Отметка кадра" for an
/// empty one (a note of spaces is handed on, and comes to nothing).
QString frameMarkText(const QString& note);
/// "Сохранить" is enabled: the note holds more than white space and line breaks.
bool noteCanBeSaved(const QString& note);
/// The bookmarks of the recording `sourceID` (compared exactly), newest first.
std::vector<VideoBookmark> bookmarksOfSource(const std::vector<VideoBookmark>& bookmarks, const QString& sourceID);

}  // namespace varnholt
