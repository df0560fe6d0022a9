#pragma once
// Reading the atlas's two JSON files strictly (support/strict_json.h), with every fault
// told as AtlasDataError.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "atlas/atlas_data_error.h"
#include "atlas/atlas_point.h"
#include "support/strict_json.h"

namespace varnholt::atlas_json {

/// What `read` makes of the document of `text`. Throws AtlasDataError.
template <class Read>
auto decode(std::string_view text, Read read) {
    try {
        return StrictJson::decode(text, read);
    } catch (const StrictJsonError& error) {
        throw AtlasDataError(error.what());
    }
}

/// A box: an array of exactly two corners, each an array of exactly three numbers.
std::array<AtlasPoint, 2> box(const StrictJson& value);

}  // namespace varnholt::atlas_json
