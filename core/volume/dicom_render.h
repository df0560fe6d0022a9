#pragma once
// Shaded, semi-transparent ray-cast rendering of a volume on the processor: one ray per
// output pixel, samples classified by the window and a threshold, lit by a fixed light
// and composited front to back into a grey three-component image.
#include <array>
#include <optional>
#include <stop_token>

#include "dicom/dicom_image.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_volume.h"

namespace varnholt {

enum class RenderRows { parallel, serial };

/// How the rays take their samples.
enum class RenderSampling {
    fastest,  // the lines of a sample's cell four at a time, with AVX2 where the processor has it
    lanes,    // four at a time with the processor's baseline instructions
    scalar,   // each line by itself
    // A frame while the view turns: eight samples of a ray at a time in single precision
    // with AVX2 and FMA (ray_march_floats.h), each pixel within kInteractiveFrameTolerance of the
    // others' image; where that path does not run, the image of `fastest`.
    interactive,
};

/// How far a pixel of an interactive frame may lie from the other ways' (0 … 255).
inline constexpr float kInteractiveFrameTolerance = 0.05f;

/// The rendering seen from yaw and pitch (radians); see DICOMVolume::renderVolume.
/// Parallel rows give the same image as serial ones, and every way of sampling but
/// `interactive` the same image as the others, bit for bit.
DICOMImage renderVolume(const DICOMVolume& volume, double yaw, double pitch, const DICOMWindow& window,
                        double threshold, double opacity, int resolution, std::stop_token stop = {},
                        RenderRows rows = RenderRows::parallel, RenderSampling sampling = RenderSampling::fastest);

/// The most samples one ray may take: about 48 million samples per image, at most 4 096.
int raySampleCap(int resolution);

/// The part of a ray base + perMillimetre × t inside the voxel box [0, size − 1]³, in
/// millimetres along the ray; nothing when the ray misses it. An axis along which the
/// ray does not move admits the base point within 1e-7 voxel of the box.
struct DICOMRaySpan {
    double entry = 0;
    double exit = 0;
};
std::optional<DICOMRaySpan> raySpan(DICOMVector base, DICOMVector perMillimetre, const std::array<int, 3>& dimensions);

}  // namespace varnholt
