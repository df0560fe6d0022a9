#pragma once
// What the program hands to every web module host, and the lesson module views made with
// it: the process's scratch folder for received masks, the program's own folders that a
// saved mask may never go into, the user's browser for outside links and the one power
// monitor of the process.
#include "lesson_views/cell_atlas_view.h"
#include "lessons/lantrel_services.h"
#include "platform/resource_bundle.h"

namespace varnholt {

/// The services of the program whose resources are `resources`.
LantrelServices lantrelServices(const ResourceBundle& resources);

/// Lesson module views on `resources` with the program's services, each kept suspended
/// while its window is not active.
CellAtlasFactory cellAtlasFactory(const ResourceBundle& resources);

}  // namespace varnholt
