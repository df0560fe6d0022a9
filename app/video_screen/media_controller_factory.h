#pragma once
// Makes the private recording controller of a compact player. The program's makes one with
// its own player and publisher lookup; tests hand in one whose lookup finds a local clip.
#include <functional>
#include <memory>

namespace varnholt {

class OperativeMediaController;

using MediaControllerFactory = std::function<std::unique_ptr<OperativeMediaController>()>;

/// A controller with the program's player, publisher lookup and launch arguments.
MediaControllerFactory programMediaControllers();

}  // namespace varnholt
