// The section image of the 3D field (fieldSection: 384 × 384 RGBA pixels across twice the
// radius, grey under the volume's window, transparent where the volume has no sample) on
// the bundled teaching study (SPIDER29-DICOM.zip), centred on its teaching mask's lowest
// disc (label 201) with the default radius of 54 mm, for each of the three untilted planes
// 6 mm from the centre, against vtkImageReslice (Debian's python3-vtk9) on the same plane
// in the same run.
//
// VTK gets the volume as raw floats and samples exactly our pixels' points (the affine map
// of the section in voxel coordinates) with trilinear interpolation and NaN outside; its
// output is the floats. Ours does more: it maps every sample through the window to a grey
// byte and writes RGBA. Ours runs its rows on the row pool (one thread per processor);
// VTK is timed on one thread and on its default threads (one per processor; its
// vtkMultiThreader, SMP off), and the faster of the two is the reference, as VTK's threads
// cost more than they gain on an image this small. The summary shows how far VTK's
// samples, windowed the same way, are from our grey levels, to show both sampled the same
// plane. Ours is one fieldSection call; VTK's one Update() of a reslicer made once, timed
// inside its Python process; the two take turns repetition by repetition so that both meet
// the same load of the machine. Ratio ours ÷ VTK per repetition; goal ≤ 1.
//
// Where the plane leaves the volume the two disagree by half a voxel: ours samples the
// volume's grid only (DICOMVolume::sample, 1e-7 voxel of tolerance), while vtkImageReslice
// keeps its default border and repeats the edge voxels half a voxel beyond the grid. The
// axial and coronal planes cross the teaching study's 26 thick sagittal slices, so VTK
// shows a strip half a slice wide beyond each outer slice that ours leaves transparent
// (4608 pixels, 12 columns of the image); the summary counts them as shown by VTK only.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "field/field_preparation.h"
#include "support/bench_timing.h"
#include "support/plane_name.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/teaching_field.h"
#include "support/tool_timer.h"
#include "support/vtk_reslice.h"
#include "volume/dicom_plane.h"

using namespace varnholt;

namespace {

constexpr int kRepetitions = 31;
constexpr double kDepth = 6;  // mm of the plane from the centre

struct SectionCase {
    DICOMPlane plane;
    FieldSettings request;
    std::vector<std::uint8_t> image;  // ours, for the agreement
};

DICOMVector patient(FieldVector v) { return {double(v.x), double(v.y), double(v.z)}; }

/// The VTK case sampling our section's pixels: pixel (k, r) lies at the field point
/// v·s·(191.5 − r) + n·depth + u·s·(k + 0.5 − 192).
VTKResliceCase vtkCase(const DICOMVolume& volume, const FieldSettings& request, int threads,
                       const std::filesystem::path& output) {
    const FieldMatrix basis = request.basis();
    const DICOMVector u = patient(basis.columns[0]), v = patient(basis.columns[1]), n = patient(basis.columns[2]);
    const double s = double(float(2 * request.radius) / kFieldSectionSize);
    const double half = kFieldSectionSize / 2.0 - 0.5;
    const DICOMVector first = v * (s * half) + n * request.depth - u * (s * half);
    const auto toPatient = [](const DICOMVector& f) { return DICOMVector{-f.x, f.z, f.y}; };
    return {.threads = threads,
            .width = kFieldSectionSize,
            .height = kFieldSectionSize,
            .start = volume.voxel(request.center + toPatient(first)),
            .perColumn = volume.voxelDisplacement(toPatient(u * s)),
            .perRow = volume.voxelDisplacement(toPatient(v * -s)),
            .output = output};
}

/// How far VTK's samples, windowed as ours are, lie from our grey levels.
std::string agreement(const SectionCase& c, const DICOMVolume& volume, const DICOMWindow& window,
                      const std::filesystem::path& vtkImage) {
    std::vector<float> theirs(std::size_t(kFieldSectionSize) * kFieldSectionSize);
    std::ifstream in(vtkImage, std::ios::binary);
    in.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size() * sizeof(float)));
    if (!in) return "VTK image unreadable";
    int largest = 0;
    std::size_t both = 0, onlyOurs = 0, onlyVTK = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const bool ours = c.image[4 * i + 3] != 0, vtk = std::isfinite(theirs[i]);
        if (ours != vtk) {
            ++(ours ? onlyOurs : onlyVTK);
            continue;
        }
        if (!ours) continue;
        ++both;
        double g = window.normalized(theirs[i]);
        if (volume.monochrome1) g = 1 - g;
        const int grey = std::clamp(int(g * 255), 0, 255);
        largest = std::max(largest, std::abs(grey - int(c.image[4 * i])));
    }
    return fmt::format("largest grey difference {} over {} pixels; shown by VTK only {}, by ours only {}", largest,
                       both, onlyVTK, onlyOurs);
}

double sectionSeconds(const SectionCase& c, const TeachingField& field) {
    const auto start = BenchClock::now();
    std::vector<std::uint8_t> image = fieldSection(c.request, field.volume, field.volume.defaultWindow);
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(image.data());
    return seconds;
}

}  // namespace

int main() {
    try {
        if (!vtkResliceAvailable())
            throw std::runtime_error("python3-vtk9 is not installed (scripts/setup installs it)");
        const ScratchFolder scratch;
        const TeachingField field = loadTeachingField(VARNHOLT_BUNDLE_DIR, scratch.path());
        const DICOMWindow& window = field.volume.defaultWindow;

        std::vector<SectionCase> cases;
        std::vector<VTKResliceCase> vtkCases;
        for (const DICOMPlane plane : kAllDICOMPlanes) {
            SectionCase c{plane, teachingRequest(field, FieldPose::identity(), kDepth), {}};
            c.request.plane = plane;
            c.request.cut = false;
            c.request.slice = true;
            c.image = fieldSection(c.request, field.volume, window);
            vtkCases.push_back(
                vtkCase(field.volume, c.request, 1, scratch.path() / fmt::format("vtk-{}.f32", planeName(plane))));
            vtkCases.push_back(vtkCase(field.volume, c.request, 0, {}));
            cases.push_back(std::move(c));
        }
        const std::filesystem::path raw = scratch.path() / "volume.f32";
        writeRawVolume(raw, *field.volume.values);
        VTKResliceServer vtk(raw, field.volume.dimensions, vtkCases, scratch.path());
        std::filesystem::remove(raw);

        // Per case: ours, VTK on one thread, on all threads, and ours ÷ the faster VTK.
        std::vector<std::vector<double>> ours(cases.size()), one(cases.size()), all(cases.size()), ratios(cases.size());
        for (int repetition = 0; repetition < kRepetitions; ++repetition)
            for (std::size_t i = 0; i < cases.size(); ++i) {
                ours[i].push_back(sectionSeconds(cases[i], field));
                one[i].push_back(vtk.seconds(2 * i));
                all[i].push_back(vtk.seconds(2 * i + 1));
                ratios[i].push_back(ours[i].back() / std::min(one[i].back(), all[i].back()));
            }

        fmt::print(
            "Field section {0} x {0} of the teaching study ({1} x {2} x {3} voxels), radius {4} mm, {5} mm "
            "from the centre, {6} repetitions in turn with VTK\n",
            kFieldSectionSize, field.volume.dimensions[0], field.volume.dimensions[1], field.volume.dimensions[2],
            cases.front().request.radius, kDepth, kRepetitions);
        for (std::size_t i = 0; i < cases.size(); ++i)
            fmt::print(
                "  {:<9} ours (pool) median {:.3f} ms, vtkImageReslice 1 thread {:.3f} ms, {} threads {:.3f} ms; "
                "{}\n",
                planeName(cases[i].plane), median(ours[i]) * 1e3, median(one[i]) * 1e3, vtk.threads(2 * i + 1),
                median(all[i]) * 1e3, agreement(cases[i], field.volume, window, vtkCases[2 * i].output));
        for (std::size_t i = 0; i < cases.size(); ++i)
            printResult({fmt::format("field section {} 384x384 teaching study", planeName(cases[i].plane)),
                         "vtkImageReslice, best of 1/all threads", ratios[i], 1.0});
    } catch (const std::exception& error) {
        fmt::print(stderr, "field_section_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
