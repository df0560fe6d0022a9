// What the field learns of a volume before its first render: the intensity range of a
// sparse sample of every value, a starting iso level from the values round the opening
// point, and for the teaching series its own label mask with the dataset's gradings.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "field/field_preparation.h"
#include "support/cancelled.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

/// Volumes up to this size are sampled whole; larger ones every (count / this)-th value.
constexpr std::size_t kGlobalSample = 60'000;
/// The local probe: (2 × 6 + 1)³ points 5 mm apart round the opening point.
constexpr int kProbeReach = 6;
constexpr double kProbeStep = 5;
/// Fewer finite local values than this leave the level to the global sample.
constexpr std::size_t kLocalMinimum = 26;

constexpr char kMaskRefused[] = "Маска не прошла проверку. Доступна реконструкция сигнала.";
constexpr char kTeachingMaskName[] = "SPIDER29";
constexpr char kTeachingMaskExtension[] = "fieldmask";
constexpr std::uint8_t kTargetLabel = 201;

/// The finite values at indices 0, stride, 2 × stride, … of the volume, sorted.
std::vector<float> globalSample(const DICOMVolume& volume) {
    std::vector<float> sample;
    if (!volume.values) return sample;
    const std::vector<float>& values = *volume.values;
    const std::size_t count = values.size();
    const std::size_t stride = count >= kGlobalSample ? count / kGlobalSample : 1;
    sample.reserve(count / stride + 1);
    for (std::size_t index = 0; index < count; index += stride)
        if (std::isfinite(values[index])) sample.push_back(values[index]);
    std::sort(sample.begin(), sample.end());
    return sample;
}

/// The present, finite samples of the probe grid round the point, sorted.
std::vector<float> localProbe(const DICOMVolume& volume, const DICOMVector& point) {
    std::vector<float> probe;
    for (int i = -kProbeReach; i <= kProbeReach; ++i)
        for (int j = -kProbeReach; j <= kProbeReach; ++j)
            for (int k = -kProbeReach; k <= kProbeReach; ++k) {
                const DICOMVector offset(kProbeStep * k, kProbeStep * j, kProbeStep * i);
                const std::optional<float> value = volume.sample(point + offset);
                if (value && std::isfinite(*value)) probe.push_back(*value);
            }
    std::sort(probe.begin(), probe.end());
    return probe;
}

/// The range and starting level from the sampled values (0…1 and 0.5 when they span nothing).
void chooseRange(FieldPreparation& preparation, const DICOMVolume& volume, const DICOMVector& point) {
    const std::vector<float> global = globalSample(volume);
    if (global.empty() || !(global.front() < global.back())) return;
    const double first = global.front(), last = global.back();
    preparation.rangeLower = first;
    preparation.rangeUpper = last;
    const std::vector<float> local = localProbe(volume, point);
    const std::vector<float>& source = local.size() >= kLocalMinimum ? local : global;
    const double upperThird = source[2 * source.size() / 3];
    preparation.level = first < upperThird && upperThird < last ? upperThird : (first + last) / 2;
}

/// The teaching series' own mask with its gradings and the centre of its lowest disc; the
/// warning when that mask exists but does not pass.
void addTeachingMask(FieldPreparation& preparation, const DICOMVolume& volume, const FieldResources& resources,
                     const std::stop_token& stop) {
    try {
        const std::optional<std::filesystem::path> resource =
            resources.locate ? resources.locate(kTeachingMaskName, kTeachingMaskExtension) : std::nullopt;
        std::optional<SPIDERFieldMask> teaching =
            SPIDERFieldMask::load(volume, resource, resources.teachingDigests, stop);
        if (!teaching) return;
        const std::size_t voxels = volume.values ? volume.values->size() : 0;
        if (teaching->mask.size() != voxels) {
            preparation.warning = kMaskRefused;
            return;
        }
        MRISegmentation mask = MRISegmentation::fromMask(std::move(teaching->mask), teaching->labels, volume, stop);
        if (const auto disc = mask.stats.find(kTargetLabel); disc != mask.stats.end())
            preparation.target = disc->second.center;
        preparation.mask = std::move(mask);
        preparation.observations = std::move(teaching->observations);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        preparation.warning = kMaskRefused;
    }
}

}  // namespace

FieldPreparation prepareField(const DICOMVolume& volume, const DICOMVector& point, const FieldResources& resources,
                              std::stop_token stop) {
    FieldPreparation preparation;
    chooseRange(preparation, volume, point);
    addTeachingMask(preparation, volume, resources, stop);
    throwIfStopped(stop);
    return preparation;
}

}  // namespace varnholt
