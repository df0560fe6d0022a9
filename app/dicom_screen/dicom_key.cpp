/*
 * Translates a QKeyEvent into the key, modifiers and flags that the screen's commands compare.
 * keyPressOf picks one source for the key: the native scan code when it is not zero, otherwise the
 * Qt key. Each source has its own constant table, searched from the start, and a miss in either
 * gives `other`. The functions keep no state and can be called in any order.
 */
#include "dicom_screen/dicom_key.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace varnholt {

namespace {

/// X key codes (evdev + 8) of the keys the screen knows.
constexpr std::pair<std::uint32_t, DICOMKey> kScanCodes[] = {
    {9, DICOMKey::escape},
    {10, DICOMKey::digit1},
    {11, DICOMKey::digit2},
    {12, DICOMKey::digit3},
    {13, DICOMKey::digit4},
    {14, DICOMKey::digit5},
    {15, DICOMKey::digit6},
    {16, DICOMKey::digit7},
    {19, DICOMKey::digit0},
    {20, DICOMKey::minus},
    {21, DICOMKey::equal},
    {22, DICOMKey::backspace},
    {23, DICOMKey::tab},
    {25, DICOMKey::w},
    {26, DICOMKey::e},
    {27, DICOMKey::r},
    {28, DICOMKey::t},
    {29, DICOMKey::y},
    {30, DICOMKey::u},
    {32, DICOMKey::o},
    {33, DICOMKey::p},
    {34, DICOMKey::leftBracket},
    {35, DICOMKey::rightBracket},
    {36, DICOMKey::returnKey},
    {38, DICOMKey::a},
    {41, DICOMKey::f},
    {46, DICOMKey::l},
    {51, DICOMKey::backslash},
    {52, DICOMKey::z},
    {54, DICOMKey::c},
    {56, DICOMKey::b},
    {58, DICOMKey::m},
    {65, DICOMKey::space},
    {67, DICOMKey::f1},
    {68, DICOMKey::f2},
    {69, DICOMKey::f3},
    {70, DICOMKey::f4},
    {71, DICOMKey::f5},
    {72, DICOMKey::f6},
    {73, DICOMKey::f7},
    {74, DICOMKey::f8},
    {75, DICOMKey::f9},
    {76, DICOMKey::f10},
    {82, DICOMKey::keypadMinus},
    {86, DICOMKey::keypadPlus},
    {95, DICOMKey::f11},
    {96, DICOMKey::f12},
    {104, DICOMKey::keypadEnter},
    {110, DICOMKey::home},
    {111, DICOMKey::up},
    {112, DICOMKey::pageUp},
    {113, DICOMKey::left},
    {114, DICOMKey::right},
    {115, DICOMKey::end},
    {116, DICOMKey::down},
    {117, DICOMKey::pageDown},
    {119, DICOMKey::forwardDelete},
};

// Shift changes the Qt key of some places: Shift + "[" arrives as a brace, Shift + "\" as a bar
// and Shift + Tab as Backtab. Those variants are listed beside the plain keys so that both lead to
// one place. Plus, minus and F6 to F12 are missing because keyOfQtKey settles them before it
// searches this table.
constexpr std::pair<int, DICOMKey> kQtKeys[] = {
    {Qt::Key_A, DICOMKey::a},
    {Qt::Key_B, DICOMKey::b},
    {Qt::Key_C, DICOMKey::c},
    {Qt::Key_E, DICOMKey::e},
    {Qt::Key_F, DICOMKey::f},
    {Qt::Key_L, DICOMKey::l},
    {Qt::Key_M, DICOMKey::m},
    {Qt::Key_O, DICOMKey::o},
    {Qt::Key_P, DICOMKey::p},
    {Qt::Key_R, DICOMKey::r},
    {Qt::Key_T, DICOMKey::t},
    {Qt::Key_U, DICOMKey::u},
    {Qt::Key_W, DICOMKey::w},
    {Qt::Key_Y, DICOMKey::y},
    {Qt::Key_Z, DICOMKey::z},
    {Qt::Key_0, DICOMKey::digit0},
    {Qt::Key_1, DICOMKey::digit1},
    {Qt::Key_2, DICOMKey::digit2},
    {Qt::Key_3, DICOMKey::digit3},
    {Qt::Key_4, DICOMKey::digit4},
    {Qt::Key_5, DICOMKey::digit5},
    {Qt::Key_6, DICOMKey::digit6},
    {Qt::Key_7, DICOMKey::digit7},
    {Qt::Key_Equal, DICOMKey::equal},
    {Qt::Key_BracketLeft, DICOMKey::leftBracket},
    {Qt::Key_BraceLeft, DICOMKey::leftBracket},
    {Qt::Key_BracketRight, DICOMKey::rightBracket},
    {Qt::Key_BraceRight, DICOMKey::rightBracket},
    {Qt::Key_Backslash, DICOMKey::backslash},
    {Qt::Key_Bar, DICOMKey::backslash},
    {Qt::Key_Escape, DICOMKey::escape},
    {Qt::Key_Space, DICOMKey::space},
    {Qt::Key_Tab, DICOMKey::tab},
    {Qt::Key_Backtab, DICOMKey::tab},
    {Qt::Key_Return, DICOMKey::returnKey},
    {Qt::Key_Enter, DICOMKey::keypadEnter},
    {Qt::Key_Backspace, DICOMKey::backspace},
    {Qt::Key_Delete, DICOMKey::forwardDelete},
    {Qt::Key_Home, DICOMKey::home},
    {Qt::Key_End, DICOMKey::end},
    {Qt::Key_PageUp, DICOMKey::pageUp},
    {Qt::Key_PageDown, DICOMKey::pageDown},
    {Qt::Key_Left, DICOMKey::left},
    {Qt::Key_Right, DICOMKey::right},
    {Qt::Key_Up, DICOMKey::up},
    {Qt::Key_Down, DICOMKey::down},
    {Qt::Key_F1, DICOMKey::f1},
    {Qt::Key_F2, DICOMKey::f2},
    {Qt::Key_F3, DICOMKey::f3},
    {Qt::Key_F4, DICOMKey::f4},
    {Qt::Key_F5, DICOMKey::f5},
};

// Indexed by the distance from Qt::Key_F6, so the order must follow Qt's: F6 is 0, F11 is 5 and
// F12 is 6.
constexpr std::array<DICOMKey, 7> kLaterFunctionKeys{DICOMKey::f6,  DICOMKey::f7,  DICOMKey::f8, DICOMKey::f9,
                                                     DICOMKey::f10, DICOMKey::f11, DICOMKey::f12};

}  // namespace

DICOMKey keyOfScanCode(std::uint32_t code) {
    // Zero means that the event carried no key code.
    if (code == 0) return DICOMKey::other;
    for (const auto& [scanCode, key] : kScanCodes)
        if (scanCode == code) return key;
    // Keys without a command name end here too, for example code 40, the D key, which the table
    // leaves out.
    return DICOMKey::other;
}

// Plus and minus are settled first because their Qt key is the same on the keypad and on the main
// keyboard, and only the modifier tells them apart. Keypad Enter has a Qt key of its own, so the
// table is enough for it.
DICOMKey keyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Shift + "=" types "+" on the main keyboard.
    if (qtKey == Qt::Key_Plus) return keypad ? DICOMKey::keypadPlus : DICOMKey::equal;
    if (qtKey == Qt::Key_Minus) return keypad ? DICOMKey::keypadMinus : DICOMKey::minus;
    // Both bounds are checked before the subtraction, which keeps the index within the seven
    // entries. F1 to F5 go through the table.
    if (qtKey >= Qt::Key_F6 && qtKey <= Qt::Key_F12) return kLaterFunctionKeys[static_cast<size_t>(qtKey - Qt::Key_F6)];
    for (const auto& [key, physical] : kQtKeys)
        if (key == qtKey) return physical;
    return DICOMKey::other;
}

// Each modifier is one bit, so a chord is a sum: Shift with Control gives 1 + 2 = 3.
DICOMModifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
    DICOMModifiers set = kNoModifiers;
    if (modifiers.testFlag(Qt::ShiftModifier)) set |= kShift;
    if (modifiers.testFlag(Qt::ControlModifier)) set |= kControl;
    if (modifiers.testFlag(Qt::AltModifier)) set |= kAlt;
    return set;
}

DICOMKeyPress keyPressOf(const QKeyEvent& event) {
    // A nonzero scan code is final: if its table does not know it, the result is `other` and the
    // Qt key is not tried. Under the Russian layout the key that types "д" has code 46 and gives
    // `l`, while its Qt key alone would give `other`.
    const DICOMKey key = event.nativeScanCode() != 0 ? keyOfScanCode(event.nativeScanCode())
                                                     : keyOfQtKey(event.key(), event.modifiers());
    // Meta travels in its own field, not in the modifier set, so a command must look at `super` as
    // well to tell a chord with Super from the same chord without it. Repeats are passed on and
    // marked, not dropped.
    return {key, modifiersOf(event.modifiers()), event.isAutoRepeat(), event.modifiers().testFlag(Qt::MetaModifier)};
}

}  // namespace varnholt
