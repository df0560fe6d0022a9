#pragma once
// The segmented choice of the field's mesh density: "Быстро" 32, "Обычно" 52 and "Точно"
// 80 cells across the field, the chosen segment prominent.
#include <QWidget>
#include <array>
#include <functional>

namespace varnholt {

class CorvasseButton;
class SegmentedPicker;

class FieldResolutionPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::array<int, 3> kResolutions{32, 52, 80};

    /// `choose` receives the resolution of a segment the user presses.
    explicit FieldResolutionPicker(std::function<void(int)> choose, QWidget* parent = nullptr);

    /// Marks the segment of `resolution` (none for another value).
    void showResolution(int resolution);
    CorvasseButton* segment(std::size_t index) const;

private:
    SegmentedPicker* segments_;
};

}  // namespace varnholt
