#pragma once
// The one error of the atlas geometry readers: a mesh record that does not fit its data,
// or an atlas file or mesh that a reader needs and cannot find. It carries no detail;
// each caller words it for its own screen.
#include <exception>

namespace varnholt {

class AtlasError final : public std::exception {
public:
    const char* what() const noexcept override { return "Геометрия атласа недоступна или повреждена."; }
    friend bool operator==(const AtlasError&, const AtlasError&) { return true; }
};

}  // namespace varnholt
