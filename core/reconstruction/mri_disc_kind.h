#pragma once
// Kind of finding of a structured disc description; `free` leaves the wording to free text.
#include <array>
#include <string_view>
#include <utility>

#include "support/enum_labels.h"

namespace varnholt {

enum class MRIDiscKind { free, herniation, schmorl, bulge };

template <>
struct EnumLabels<MRIDiscKind> {
    static constexpr std::array<std::pair<MRIDiscKind, std::string_view>, 4> kCases{{
        {MRIDiscKind::free, "Свободное описание"},
        {MRIDiscKind::herniation, "Грыжа диска"},
        {MRIDiscKind::schmorl, "Узел Шморля"},
        {MRIDiscKind::bulge, "Выбухание диска"},
    }};
};

}  // namespace varnholt
