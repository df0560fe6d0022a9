#pragma once
// The one cache of the pain maps' atlas: the body surface, loaded and checked once per
// process, and one grey picture per viewpoint, rendered at most once per process and kept
// for its whole life. Loads and renders run one after the other on the cache's own queue;
// a failed load leaves nothing, so the next request tries again, and a cancelled render
// stores nothing.
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "pain/pain_atlas.h"
#include "platform/tasks/serial_queue.h"
#include "platform/tasks/task_handle.h"
#include "support/resource_locator.h"

namespace varnholt {

class PainReferenceCache {
public:
    struct Reference {
        std::shared_ptr<const PainAtlas> atlas;
        std::shared_ptr<const PainAtlas::Projection> projection;
    };

    /// The process's cache, made on first use and never released.
    static PainReferenceCache& shared();
    /// A cache of its own (tests; the views use the shared one).
    PainReferenceCache() = default;
    ~PainReferenceCache();
    PainReferenceCache(const PainReferenceCache&) = delete;
    PainReferenceCache& operator=(const PainReferenceCache&) = delete;

    /// The atlas and the picture from `view`, loading the atlas from `resources` first when
    /// it is not loaded yet. Reports on `receiver`'s thread (nothing once it is gone): the
    /// reference, or the load's error, or Cancelled when `task` stopped the render.
    void projection(PainAtlas::Viewpoint view, ResourceLocator resources, QObject* receiver,
                    const platform::TaskHandle& task, std::function<void(Reference)> onValue,
                    std::function<void(std::exception_ptr)> onError);

    /// How many pictures were rendered so far (each viewpoint once at most).
    int renders() const { return renders_.load(); }

private:
    Reference answer(PainAtlas::Viewpoint view, const ResourceLocator& resources, const std::stop_token& stop);

    // Reached only from jobs of queue_.
    std::shared_ptr<const PainAtlas> atlas_;
    std::map<PainAtlas::Viewpoint, std::shared_ptr<const PainAtlas::Projection>> projections_;
    std::atomic<int> renders_{0};
    platform::SerialQueue queue_;  ///< last: its thread stops before the fields above go
};

}  // namespace varnholt
