#pragma once
// A work area's waiting state: an indeterminate progress bar with a title beneath, centred.
#include <QString>
#include <QWidget>

class QLabel;

namespace varnholt {

class BusyNotice final : public QWidget {
    Q_OBJECT

public:
    explicit BusyNotice(const QString& title, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }

private:
    QLabel* title_ = nullptr;
};

}  // namespace varnholt
