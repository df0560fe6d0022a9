#pragma once
// A row of small buttons choosing one of a few values, the chosen one prominent.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace varnholt {

class CorvasseButton;

class SegmentedPicker final : public QWidget {
    Q_OBJECT

public:
    /// One segment per title, `spacing` pixels apart; `choose` receives the index of a
    /// segment the user presses (showing it chosen is the owner's call, by `showChosen`).
    SegmentedPicker(const QStringList& titles, int spacing, std::function<void(std::size_t)> choose,
                    QWidget* parent = nullptr);

    /// Marks the segment `index` prominent and every other plain (all plain for none).
    void showChosen(std::optional<std::size_t> index);
    CorvasseButton* segment(std::size_t index) const { return segments_.at(index); }
    std::size_t count() const { return segments_.size(); }

private:
    std::vector<CorvasseButton*> segments_;
};

}  // namespace varnholt
