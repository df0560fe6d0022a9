#pragma once
// The scope of the field's scene and the drag action, each with its Russian title as its
// raw value.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

/// atlas "Атлас": the atlas parts as loaded; study "МРТ": moved by the manual pose;
/// overlay "Вместе": placed by the landmark registration when there is one, else by the pose.
enum class FieldMode { atlas, study, overlay };
inline constexpr std::array<FieldMode, 3> kAllFieldModes{FieldMode::atlas, FieldMode::study, FieldMode::overlay};

template <>
struct EnumLabels<FieldMode> {
    static constexpr std::array<std::pair<FieldMode, std::string_view>, 3> kCases{
        {{FieldMode::atlas, "Атлас"}, {FieldMode::study, "МРТ"}, {FieldMode::overlay, "Вместе"}}};
};

/// rotate "Обзор", probe "Зонд", cut "Срез".
enum class FieldAction { rotate, probe, cut };
inline constexpr std::array<FieldAction, 3> kAllFieldActions{FieldAction::rotate, FieldAction::probe, FieldAction::cut};

template <>
struct EnumLabels<FieldAction> {
    static constexpr std::array<std::pair<FieldAction, std::string_view>, 3> kCases{
        {{FieldAction::rotate, "Обзор"}, {FieldAction::probe, "Зонд"}, {FieldAction::cut, "Срез"}}};
};

std::string_view rawValue(FieldMode mode);
std::string_view rawValue(FieldAction action);
/// The case whose title is exactly this text; nothing for any other text.
std::optional<FieldMode> fieldMode(std::string_view rawValue);
std::optional<FieldAction> fieldAction(std::string_view rawValue);

}  // namespace varnholt
