/*
 * Hands callers an owned Qt Multimedia player behind the abstract interface.
 */
#include "video/media_playback.h"

#include "video/qt_media_playback.h"

namespace varnholt {

std::unique_ptr<MediaPlayback> makeMediaPlayback() { return std::make_unique<QtMediaPlayback>(); }

}  // namespace varnholt
