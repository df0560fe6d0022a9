#pragma once
// The fixed texts of the atlas screen and the lines it builds from the atlas records: the
// count lines of the two lists, the identifier lines of their rows, the view text of each
// direction, and the address of the source's licence.
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "atlas/atlas_projection.h"

namespace varnholt {

struct AnatomyLabel;
struct AnatomyMesh;
struct AnatomyTerm;

namespace atlas_texts {

inline constexpr char kLumbosacralButton[] = "L5–S1 · От позвонка до аксона";
inline constexpr char kSectionPicker[] = "Раздел";
inline constexpr char kStructuresTab[] = "3D-структуры";
inline constexpr char kTermsTab[] = "Термины";
inline constexpr char kSearchPlaceholder[] = "Латынь, название или код…";
inline constexpr char kTitle[] = "Анатомический атлас";
inline constexpr char kRegionPicker[] = "Область";
inline constexpr char kViewLabel[] = "Вид модели";
inline constexpr char kLabelsSwitch[] = "Подписи";
inline constexpr char kSourceNote[] =
    "Исходная геометрия BodyParts3D · общий атлас взрослого мужчины. Ракурсы заданы по системе координат "
    "источника; соответствие осям пациента требует проверки. Это проекции модели, а не срезы МРТ.";
inline constexpr char kRootsWarning[] =
    "В архиве отсутствуют отдельные сетки корешков L5 и S1. Их форма не достраивается предположительно.";
inline constexpr char kLicenseLink[] = "Источник и права";

}  // namespace atlas_texts

/// A UTF-8 text of the atlas records as a Qt string.
QString atlasText(std::string_view utf8);

/// "<shown> из 7 111 терминов TA2": the total is the size of the whole terminology, not a count.
QString termCountLine(std::size_t shown);
/// "<shown> из <total> геометрических объектов".
QString structureCountLine(std::size_t shown, std::size_t total);
/// "С термином TA2 · <meshesLinked> сеток".
QString coverageLine(std::int64_t meshesLinked);

/// The mesh's concept id and its label's side, the empty ones left out, joined by " · ".
QString structureIdentifiers(const AnatomyMesh& mesh, const AnatomyLabel* label);
/// "<id> · часть <part>, стр. <page>".
QString termReference(const AnatomyTerm& term);

/// The direction's title, "Сзади".
QString projectionTitle(AtlasProjection projection);
/// The symbol of the direction's button: a portrait frame, a frame with its left half
/// inset, or a plain frame.
QString projectionSymbol(AtlasProjection projection);
/// "Фронтальная проекция", "Сагиттальная проекция" or "Аксиальная проекция".
QString projectionKind(AtlasProjection projection);
/// The title, " · ", the kind: "Сзади · Фронтальная проекция".
QString viewText(AtlasProjection projection);

/// The address the licence link opens: the notice as a whole when it is an absolute http
/// or https address with a host (parsed strictly, nothing trimmed); nothing otherwise.
std::optional<QUrl> licenseAddress(const std::string& licenseNotice);

}  // namespace varnholt
