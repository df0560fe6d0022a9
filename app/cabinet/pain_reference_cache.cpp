/*
 * Answers a request for a viewpoint with the shared atlas and its picture, doing the slow work at
 * most once. Requests become jobs on one serial queue, so the atlas and the picture map need no
 * lock, and two requests for the same view cannot both render it.
 */
#include "cabinet/pain_reference_cache.h"

#include "atlas/atlas_resources.h"
#include "platform/tasks/run_on_queue.h"

namespace varnholt {

PainReferenceCache& PainReferenceCache::shared() {
    // Never destroyed: views of any lifetime may still ask it while the program ends.
    static auto* cache = new PainReferenceCache;
    return *cache;
}

PainReferenceCache::~PainReferenceCache() = default;

void PainReferenceCache::projection(PainAtlas::Viewpoint view, ResourceLocator resources, QObject* receiver,
                                    const platform::TaskHandle& task, std::function<void(Reference)> onValue,
                                    std::function<void(std::exception_ptr)> onError) {
    platform::runOnQueue<Reference>(
        queue_, receiver, task,
        [this, view, resources = std::move(resources)](std::stop_token stop) { return answer(view, resources, stop); },
        std::move(onValue), std::move(onError));
}

PainReferenceCache::Reference PainReferenceCache::answer(PainAtlas::Viewpoint view, const ResourceLocator& resources,
                                                         const std::stop_token& stop) {
    if (!atlas_) {
        const AtlasGeometryFiles files = openAtlasGeometry(resources);
        atlas_ = std::make_shared<const PainAtlas>(files.catalogue, files.vertexFile->bytes());
    }
    // Creates an empty slot for a new view. If render throws, the slot stays null, which the test
    // below treats as not rendered, so a later request tries again.
    auto& stored = projections_[view];
    if (!stored) {
        auto rendered = std::make_shared<const PainAtlas::Projection>(atlas_->render(view, stop));
        ++renders_;
        stored = std::move(rendered);
    }
    return {atlas_, stored};
}

}  // namespace varnholt
