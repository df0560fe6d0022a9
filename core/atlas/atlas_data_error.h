#pragma once
// A catalogue or terminology file that does not decode: not JSON, or a value missing or of
// the wrong type. what() is a Russian description of what is wrong and where, e.g.
// "ожидалось целое число (meshes[3].vertexCount)" or "текст не является JSON (байт 1043)",
// to follow the caller's own sentence about which file it was.
#include <stdexcept>
#include <string>

namespace varnholt {

class AtlasDataError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace varnholt
