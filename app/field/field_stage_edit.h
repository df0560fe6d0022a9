#pragma once
// One change of the stage's request or view state from a control: the current value
// copied, changed and stored back in one apply, so the stage sees a single new state.
#include <utility>

#include "field/field_stage.h"

namespace varnholt {

template <typename Change>
void editSettings(FieldStage& stage, Change&& change) {
    FieldSettings settings = stage.settings();
    std::forward<Change>(change)(settings);
    stage.setSettings(settings);
}

template <typename Change>
void editView(FieldStage& stage, Change&& change) {
    FieldViewState view = stage.view();
    std::forward<Change>(change)(view);
    stage.setView(view);
}

}  // namespace varnholt
