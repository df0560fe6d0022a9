#pragma once
// A work area's empty state: a large symbol, a bold title and a description beneath it,
// centred. The description may quote outside text, so it is plain and selectable.
#include <QString>
#include <QWidget>

class QLabel;

namespace varnholt {

class ContentUnavailable final : public QWidget {
    Q_OBJECT

public:
    ContentUnavailable(const QString& symbolName, const QString& title, QWidget* parent = nullptr);

    void setDescription(const QString& description);
    QLabel* title() const { return title_; }
    QLabel* description() const { return description_; }

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
};

}  // namespace varnholt
