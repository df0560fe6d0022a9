#pragma once
// How the workspace stores a new value of one of its state structs: the fields are
// compared one by one against the held value, the new value is stored, and then the
// change signal of every field that differs is emitted, in the order the fields are
// listed. A write of an equal value announces nothing.
#include <array>
#include <cstddef>
#include <utility>

namespace varnholt {

/// One observed field of a state struct and the owner's signal that announces it.
template <class Owner, class State, class Field>
struct AnnouncedField {
    Field State::*field;
    void (Owner::*changed)();
};

template <class Owner, class State, class Field>
AnnouncedField(Field State::*, void (Owner::*)()) -> AnnouncedField<Owner, State, Field>;

/// A copy of `state` with one field replaced: the transition of a plain setter.
template <class State, class Field, class Value>
State with(State state, Field State::*field, Value&& value) {
    state.*field = std::forward<Value>(value);
    return state;
}

/// Stores `next` in `held` and then emits the signals of the fields that changed.
/// Returns which of the listed fields changed, in the order given.
template <class Owner, class State, class... Fields>
std::array<bool, sizeof...(Fields)> applyState(Owner& owner, State& held, State next,
                                               const AnnouncedField<Owner, State, Fields>&... fields) {
    if (held == next) return {};
    const std::array<bool, sizeof...(Fields)> changed{!(held.*(fields.field) == next.*(fields.field))...};
    held = std::move(next);
    std::size_t index = 0;
    ((changed[index++] ? (owner.*(fields.changed))() : void()), ...);
    return changed;
}

}  // namespace varnholt
