#pragma once
// The geometry store of one field screen: the ten atlas parts, loaded once, and the raw
// parts of the other layers, kept while the request fields that shape them are unchanged.
// Not thread-safe: its owner runs every call on one serial queue.
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "field/field_part.h"
#include "field/field_settings.h"
#include "field/field_snapshot.h"
#include "support/resource_locator.h"

namespace varnholt {

struct DICOMVolume;
struct DICOMWindow;
struct MRIContourStack;
struct MRISegmentation;

/// The text after " · " in a layer's failure: a DICOMError's sentence, and for an error
/// without a message of its own (AtlasError) "Операция не может быть завершена.".
std::string fieldFailureDescription(std::exception_ptr error);

class FieldSurfaces {
public:
    /// Reads "bodyparts3d" (json and bin) and builds the ten parts about the centre of the
    /// first mesh "FJ3217", each clipped to field y −135…92. Throws AtlasError for a missing
    /// file, mesh "FJ3217" or a part that would reach 2³² vertices; read and decoding
    /// errors pass through; Cancelled. Any throw leaves the loaded parts as they were.
    void loadAtlas(const ResourceLocator& resources, std::stop_token stop = {});

    /// Builds every visible layer of the request (its raw part from the cache while
    /// radius, centre, resolution, mask revision and mask kind are unchanged, the signal
    /// alone rebuilt on a level change), displays each, and adds the section image when
    /// the request asks for it. A layer that fails adds its failure text. Throws only
    /// Cancelled.
    FieldSnapshot render(const FieldSettings& request, const DICOMVolume& volume, const DICOMWindow& window,
                         const MRISegmentation* mask, const MRIContourStack* stack, const ResourceLocator& resources,
                         std::stop_token stop = {});

    const std::map<std::string, FieldPart>& atlas() const { return atlas_; }
    const std::optional<FieldSettings>& previous() const { return previous_; }
    const std::map<FieldLayer, FieldPart>& cache() const { return cache_; }
    /// How many raw parts of each non-atlas layer have been built so far.
    const std::map<FieldLayer, int>& builds() const { return builds_; }

    /// Called on the rendering thread as the raw part of a non-atlas layer starts to be
    /// built, before the builder runs (instrumentation; nothing by default).
    using BuildObserver = std::function<void(const FieldLayer& layer)>;
    void observeBuilds(BuildObserver observer) { observer_ = std::move(observer); }

private:
    std::map<std::string, FieldPart> atlas_;
    std::optional<FieldSettings> previous_;
    std::map<FieldLayer, FieldPart> cache_;
    std::map<FieldLayer, int> builds_;
    BuildObserver observer_;

    /// Step 1 of a render: what of the cache still fits the request.
    void keepCacheFor(const FieldSettings& request);
    /// The raw part of a layer: from the atlas, the cache, or built (then cached while
    /// `previous` still is the request; else kept in `scratch`).
    const FieldPart& rawPart(const FieldLayer& layer, const FieldSettings& request, const DICOMVolume& volume,
                             const MRISegmentation* mask, const MRIContourStack* stack,
                             const ResourceLocator& resources, FieldPart& scratch, std::stop_token stop);
    FieldPart built(const FieldLayer& layer, const FieldSettings& request, const DICOMVolume& volume,
                    const MRISegmentation* mask, const MRIContourStack* stack, std::stop_token stop) const;
};

}  // namespace varnholt
