#include "atlas/atlas_json.h"

#include <vector>

namespace varnholt::atlas_json {

std::array<AtlasPoint, 2> box(const StrictJson& value) {
    const std::vector<StrictJson> corners = value.elements();
    if (corners.size() != 2) throw AtlasDataError("ожидались два угла (" + value.path() + ")");
    std::array<AtlasPoint, 2> result{};
    for (std::size_t corner = 0; corner < 2; ++corner) {
        const std::vector<StrictJson> coordinates = corners[corner].elements();
        if (coordinates.size() != 3) throw AtlasDataError("ожидались три числа (" + corners[corner].path() + ")");
        for (std::size_t axis = 0; axis < 3; ++axis)
            result[corner][axis] = static_cast<float>(coordinates[axis].number());
    }
    return result;
}

}  // namespace varnholt::atlas_json
