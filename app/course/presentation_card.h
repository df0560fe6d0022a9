#pragma once
// The slide of the course presentation: a rounded card on a dark teal gradient with the
// brand and the module's number at the top, the page's heading and body in the middle
// and the page counter at the bottom. A body taller than the card scrolls inside it.
#include <QWidget>

#include <vector>

#include "simulator/course_module.h"
#include "simulator/source_record.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

/// The gradient's ends (top-leading, bottom-trailing) and the card's corner radius.
QColor presentationCardTop();
QColor presentationCardBottom();
inline constexpr qreal kPresentationCardRadius = 23;

class PresentationCard final : public QWidget {
    Q_OBJECT

public:
    explicit PresentationCard(QWidget* parent = nullptr);

    /// Shows `page` (0…4) of `module`'s deck.
    void showPage(const CourseModule& module, const std::vector<SourceRecord>& sources, int page);

    QString heading() const;
    /// "L5–S1 · МОДУЛЬ <id>".
    QString moduleMark() const;
    /// "<page + 1> / 5".
    QString counter() const;
    /// The body's rows.
    const std::vector<QWidget*>& bodyRows() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* moduleMark_ = nullptr;
    QLabel* heading_ = nullptr;
    QVBoxLayout* bodyStack_ = nullptr;
    std::vector<QWidget*> body_;
    QLabel* counter_ = nullptr;
};

}  // namespace varnholt
