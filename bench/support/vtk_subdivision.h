#pragma once
// VTK's vtkLinearSubdivisionFilter (Debian's python3-vtk9), one subdivision step of a
// triangle mesh with point normals, in a Python process kept beside the benchmark
// (vtk_subdivision_timing.py), one timed Update() whenever asked.
#include <filesystem>

#include "field/field_part.h"
#include "support/script_process.h"

namespace varnholt {

/// Whether /usr/bin/python3 can import the filter.
bool vtkSubdivisionAvailable();

class VTKSubdivision {
public:
    /// Writes the part into `scratch`, starts the script and waits until it has
    /// subdivided it once. Throws std::runtime_error.
    VTKSubdivision(const FieldPart& part, const std::filesystem::path& scratch);

    /// Subdivides once more and returns the seconds of the filter's Update().
    double seconds() { return script_.seconds("time"); }

    long triangles() const { return triangles_; }  ///< of VTK's result
    long points() const { return points_; }        ///< of VTK's result

private:
    ScriptProcess script_;
    long triangles_ = 0, points_ = 0;
};

}  // namespace varnholt
