#pragma once
// Colours of the 3D field as sRGB components in 0…1 with an opacity, and the platform's
// named colours the field uses (the theme holds the same numbers for the screens).
namespace varnholt {

struct FieldColor {
    double red = 0, green = 0, blue = 0, alpha = 1;

    /// The colour of a hue, saturation and brightness, each in 0…1 (hue 1 is hue 0).
    static FieldColor hsb(double hue, double saturation, double brightness, double alpha = 1);
    friend bool operator==(const FieldColor&, const FieldColor&) = default;
};

/// The platform's system orange (255, 149, 0).
inline constexpr FieldColor kSystemOrange{255.0 / 255, 149.0 / 255, 0, 1};
/// The platform's system mint (99, 230, 226).
inline constexpr FieldColor kSystemMint{99.0 / 255, 230.0 / 255, 226.0 / 255, 1};
/// The platform's system cyan (100, 210, 255).
inline constexpr FieldColor kSystemCyan{100.0 / 255, 210.0 / 255, 255.0 / 255, 1};

}  // namespace varnholt
