#pragma once
// Surface nets over a field grid: one vertex per grid cell whose corners lie on both
// sides of the level (the mean of the crossings on its edges, inside the sphere only),
// and one quad, cut along its shorter diagonal, around every crossed grid edge whose
// four cells all have a vertex. The grid is walked layer by layer with only two layers of
// samples and of cell vertex ids kept per slab, sampling only where a cell may keep a
// vertex; slabs of layers run in parallel and give the serial walk's mesh: vertices in
// the order rows within layers, columns within rows.
#include <array>
#include <optional>
#include <stop_token>

#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/field_source.h"
#include "reconstruction/mri_field_mesh.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

struct SurfaceNet {
    /// Corner c of the unit cell is (bit 0, bit 1, bit 2) of c.
    static constexpr std::array<std::array<double, 3>, 8> kCorners{
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}};

    /// The mesh of the source on the grid, finished (compacted, smoothed for masks, with
    /// normals); nothing when it needs more than `limit` triangles or 3 × `limit`
    /// vertices. The cell layers are walked in `slabs` runs on the rows runner (at most
    /// one per cell layer; 0: short runs on the row pool, longer ones on another runner);
    /// every slab count gives the same mesh. Throws Cancelled (checked once per grid layer).
    static std::optional<MRIFieldMesh> extract(const FieldSource& source, const FieldGrid& grid, int limit,
                                               std::stop_token stop = {}, const DICOMRowRunner& rows = {},
                                               int slabs = 0);

    /// The cell-local vertex for eight corner values: the mean of the level crossings on
    /// the cube edges with one end inside, each kept margin away from the edge's ends;
    /// nothing when a corner value is not finite or no edge is crossed.
    static std::optional<std::array<double, 3>> intersection(const std::array<float, 8>& values, double level,
                                                             double margin);
};

}  // namespace varnholt
