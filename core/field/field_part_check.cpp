/*
 * Enforces the mesh rules in two steps: a cheap shape test on the array sizes, and a range test
 * per index, which callers can run while they walk the triangles.
 */
#include "field/field_part.h"
#include "field/field_part_rules.h"

namespace varnholt {

// Gives the index a vertex will have once appended, so call it before the push, with the current
// size.
std::uint32_t nextVertexIndex(std::size_t count) {
    if (count >= kFieldMaximumVertices) throw FieldPartError("В поверхности слишком много вершин.");
    return static_cast<std::uint32_t>(count);
}

void checkFieldShape(const FieldPart& part) {
    if (part.normals.size() != part.vertices.size())
        throw FieldPartError("Число нормалей поверхности не совпадает с числом вершин.");
    if (part.indices.size() % 3 != 0) throw FieldPartError("Число индексов поверхности не кратно трём.");
    if (part.vertices.size() > kFieldMaximumVertices) throw FieldPartError("В поверхности слишком много вершин.");
}

// With no vertices, every index is refused.
std::uint32_t checkedFieldIndex(std::uint32_t index, std::size_t count) {
    if (index >= count) throw FieldPartError("Индекс поверхности указывает за пределы её вершин.");
    return index;
}

void FieldPart::check() const {
    checkFieldShape(*this);
    for (const std::uint32_t index : indices) checkedFieldIndex(index, vertices.size());
}

}  // namespace varnholt
