/*
 * Fixed user-facing texts in Russian, one per kind of refusal; being inline constexpr, they can be
 * included from several sources without duplicate definitions.
 */
#pragma once
// The sentences with which a contour is refused.
namespace varnholt {

inline constexpr const char* kFindingNoSeriesMessage = "Выберите серию МРТ для разметки.";
// The limits are spelled out in the text, so a change to kMaximumFindingVertices must be repeated
// here by hand.
inline constexpr const char* kFindingVertexCountMessage = "Для контура требуется от 3 до 128 вершин.";
inline constexpr const char* kFindingCoordinatesMessage = "В контуре есть недопустимые координаты.";
inline constexpr const char* kFindingDegenerateMessage =
    "Контур вырожден. Проверьте расстояния между вершинами и площадь.";
inline constexpr const char* kFindingPlaneMessage = "Все вершины контура должны лежать на одном срезе МРТ.";
inline constexpr const char* kFindingSelfIntersectionMessage =
    "Контур пересекает или касается сам себя. Исправьте порядок вершин.";

}  // namespace varnholt
