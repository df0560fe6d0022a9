#pragma once
// The presentations section's screen: one module of the course as a five-page slide
// deck. A picker at the top chooses the module (the course model's choice, shared with
// the course screen) and "К программе" leaves for the course section; under the slide,
// "Назад", the five page buttons and "Далее" turn the pages. Any change of the chosen
// module shows its first page again. The page is the screen's only state.
#include <QWidget>

#include <array>

#include "course/presentation_pages.h"

class QComboBox;

namespace varnholt {

class ActionIcon;
class CorvasseButton;
class CourseModel;
class ElidingComboBox;
class PresentationCard;

class CoursePresentationView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the screen.
    explicit CoursePresentationView(CourseModel& model, QWidget* parent = nullptr);

    /// The page shown, 0…4.
    int page() const { return page_; }
    /// Shows `page`, kept within 0…4.
    void setPage(int page);

    ElidingComboBox* picker() const { return picker_; }
    ActionIcon* courseButton() const { return course_; }
    /// The slide; hidden while no module matches the choice.
    PresentationCard* card() const { return card_; }
    ActionIcon* backButton() const { return back_; }
    ActionIcon* nextButton() const { return next_; }
    /// The button of page `index` (0…4).
    CorvasseButton* pageButton(int index) const { return pageButtons_.at(std::size_t(index)); }

private:
    QWidget* buildTopBar();
    QWidget* buildPageBar();
    void rebuildPicker();
    void refresh();

    CourseModel& model_;
    int page_ = 0;
    ElidingComboBox* picker_ = nullptr;
    ActionIcon* course_ = nullptr;
    PresentationCard* card_ = nullptr;
    QWidget* pageBar_ = nullptr;
    ActionIcon* back_ = nullptr;
    ActionIcon* next_ = nullptr;
    std::array<CorvasseButton*, kPresentationPageCount> pageButtons_{};
};

}  // namespace varnholt
