#pragma once
// The sentences with which a lofted contour stack is refused.
namespace varnholt {

inline constexpr const char* kStackFoldMessage =
    "Контуры нельзя соединить без складок или пересечений. Проверьте соответствие границ одного очага.";

}  // namespace varnholt
