#pragma once
// The keys of the DICOM screen by their place on the keyboard, named after the US key
// caps, so that a command works the same under the Russian and the Latin layouts: the
// key that types "д" in the Russian layout is `l` here.
//
// A key event carries its place as the X key code (the kernel's evdev code + 8; XCB and
// Wayland both report it as the native scan code). An event without one (a synthetic
// event, a platform without key codes) falls back on its Qt key, which knows the Latin
// letters only.
#include <Qt>

#include <cstdint>

class QKeyEvent;

namespace varnholt {

enum class DICOMKey {
    other,
    a,
    b,
    c,
    e,
    f,
    l,
    m,
    o,
    p,
    r,
    t,
    u,
    w,
    y,
    z,
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    equal,
    minus,
    keypadPlus,
    keypadMinus,
    leftBracket,
    rightBracket,
    backslash,
    escape,
    space,
    tab,
    returnKey,
    keypadEnter,
    backspace,  // "Delete" on the original keyboard
    forwardDelete,
    home,
    end,
    pageUp,
    pageDown,
    left,
    right,
    up,
    down,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

/// The modifier set a key is matched on; a chord needs exactly its set.
using DICOMModifiers = unsigned;
inline constexpr DICOMModifiers kNoModifiers = 0;
inline constexpr DICOMModifiers kShift = 1;
inline constexpr DICOMModifiers kControl = 2;
inline constexpr DICOMModifiers kAlt = 4;

/// One key-down as the screen's commands see it.
struct DICOMKeyPress {
    DICOMKey key = DICOMKey::other;
    DICOMModifiers modifiers = kNoModifiers;
    /// The key is held down and the system repeats it.
    bool repeated = false;
    /// The Super (Meta) key is held: such chords belong to the desktop and the menus.
    bool super = false;
    friend bool operator==(const DICOMKeyPress&, const DICOMKeyPress&) = default;
};

/// The key at X key code `code`; `other` for a code outside the table.
DICOMKey keyOfScanCode(std::uint32_t code);
/// The key a Qt key stands for when no key code is known (Latin letters only); the keypad
/// modifier tells the keypad's plus, minus and Enter from the main keys.
DICOMKey keyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
/// Shift, Control and Alt of `modifiers`; the keypad and group-switch (AltGr) flags and
/// Meta are left out.
DICOMModifiers modifiersOf(Qt::KeyboardModifiers modifiers);
/// The press `event` stands for.
DICOMKeyPress keyPressOf(const QKeyEvent& event);

}  // namespace varnholt
