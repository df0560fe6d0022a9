// Keys by their place on the keyboard: X key codes, the Qt-key fallback for events without
// a code, and the modifier set the commands are matched on.
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "dicom_screen/dicom_key.h"

namespace varnholt {
namespace {

struct ScanCodeCase {
    const char* name;
    std::uint32_t code;
    DICOMKey key;
};

const ScanCodeCase kScanCodeCases[] = {
    {"LetterL", 46, DICOMKey::l},  // "д" in the Russian layout
    {"LetterO", 32, DICOMKey::o},  // "щ"
    {"LetterT", 28, DICOMKey::t},  // "е"
    {"LetterB", 56, DICOMKey::b},  // "и"
    {"DigitZero", 19, DICOMKey::digit0},
    {"DigitOne", 10, DICOMKey::digit1},
    {"Equal", 21, DICOMKey::equal},
    {"KeypadPlus", 86, DICOMKey::keypadPlus},
    {"KeypadMinus", 82, DICOMKey::keypadMinus},
    {"KeypadEnter", 104, DICOMKey::keypadEnter},
    {"Return", 36, DICOMKey::returnKey},
    {"Backspace", 22, DICOMKey::backspace},
    {"ForwardDelete", 119, DICOMKey::forwardDelete},
    {"LeftBracket", 34, DICOMKey::leftBracket},  // "х"
    {"Backslash", 51, DICOMKey::backslash},
    {"F1", 67, DICOMKey::f1},
    {"F10", 76, DICOMKey::f10},
    {"F11", 95, DICOMKey::f11},
    {"F12", 96, DICOMKey::f12},
    {"PageDown", 117, DICOMKey::pageDown},
    {"Left", 113, DICOMKey::left},
    {"LetterQIsNotTheScreens", 24, DICOMKey::other},
    {"NoCode", 0, DICOMKey::other},
    {"BeyondTheTable", 300, DICOMKey::other},
};

class KeyOfScanCode : public testing::TestWithParam<ScanCodeCase> {};

TEST_P(KeyOfScanCode, MatchesTable) { EXPECT_EQ(keyOfScanCode(GetParam().code), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Table, KeyOfScanCode, testing::ValuesIn(kScanCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// Qt's key for the letter "Д": its Unicode value.
constexpr int kCyrillicDe = 0x0414;

struct QtKeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    DICOMKey key;
};

const QtKeyCase kQtKeyCases[] = {
    {"Letter", Qt::Key_L, Qt::NoModifier, DICOMKey::l},
    {"PlusIsTheEqualKeyWithShift", Qt::Key_Plus, Qt::ShiftModifier, DICOMKey::equal},
    {"PlusOnTheKeypad", Qt::Key_Plus, Qt::KeypadModifier, DICOMKey::keypadPlus},
    {"MinusOnTheKeypad", Qt::Key_Minus, Qt::KeypadModifier, DICOMKey::keypadMinus},
    {"Minus", Qt::Key_Minus, Qt::NoModifier, DICOMKey::minus},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier, DICOMKey::keypadEnter},
    {"BraceIsTheBracketKey", Qt::Key_BraceLeft, Qt::ShiftModifier, DICOMKey::leftBracket},
    {"BacktabIsTab", Qt::Key_Backtab, Qt::ShiftModifier, DICOMKey::tab},
    {"F8", Qt::Key_F8, Qt::NoModifier, DICOMKey::f8},
    {"F12", Qt::Key_F12, Qt::NoModifier, DICOMKey::f12},
    {"CyrillicLetterUnknown", kCyrillicDe, Qt::NoModifier, DICOMKey::other},
    {"F13Unknown", Qt::Key_F13, Qt::NoModifier, DICOMKey::other},
};

class KeyOfQtKey : public testing::TestWithParam<QtKeyCase> {};

TEST_P(KeyOfQtKey, MatchesTable) { EXPECT_EQ(keyOfQtKey(GetParam().qtKey, GetParam().modifiers), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Table, KeyOfQtKey, testing::ValuesIn(kQtKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DICOMKeyModifiers, KeepOnlyShiftControlAndAlt) {
    EXPECT_EQ(modifiersOf(Qt::KeypadModifier | Qt::GroupSwitchModifier), kNoModifiers);
    EXPECT_EQ(modifiersOf(Qt::ControlModifier | Qt::KeypadModifier), kControl);
    EXPECT_EQ(modifiersOf(Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier), kShift | kAlt);
}

TEST(DICOMKeyPress, PrefersTheKeyCodeOverTheTypedLetter) {
    // The L key under the Russian layout types "д"; Control is held.
    const QKeyEvent russian(QEvent::KeyPress, kCyrillicDe, Qt::ControlModifier, 46, 0, 0, QStringLiteral("д"));
    EXPECT_EQ(keyPressOf(russian), (DICOMKeyPress{DICOMKey::l, kControl, false, false}));

    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, QString(), true);
    EXPECT_EQ(keyPressOf(synthetic), (DICOMKeyPress{DICOMKey::t, kControl | kShift, true, false}));

    const QKeyEvent super(QEvent::KeyPress, Qt::Key_F1, Qt::MetaModifier, 67, 0, 0);
    EXPECT_EQ(keyPressOf(super), (DICOMKeyPress{DICOMKey::f1, kNoModifiers, false, true}));
}

}  // namespace
}  // namespace varnholt
