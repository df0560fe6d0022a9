/*
 * Returns a factory that gives its caller ownership of a new default-constructed controller on
 * each call.
 */
#include "video_screen/media_controller_factory.h"

#include "video/operative_media_controller.h"

namespace varnholt {

MediaControllerFactory programMediaControllers() {
    return [] { return std::make_unique<OperativeMediaController>(); };
}

}  // namespace varnholt
