#pragma once
// The two states the field screen shows before it has a field: a busy indicator titled
// "Подготовка области МРТ…" while the volume is being built, and "Объём не собран" with
// the reason when it could not be built.
#include <QString>
#include <QWidget>

class QLabel;

namespace varnholt {

/// An indeterminate progress bar with its title beneath, centred.
class FieldPreparing final : public QWidget {
    Q_OBJECT

public:
    explicit FieldPreparing(QWidget* parent = nullptr);

    QLabel* title() const { return title_; }

private:
    QLabel* title_ = nullptr;
};

/// A symbol, the title "Объём не собран" and the reason beneath, centred.
class FieldUnavailable final : public QWidget {
    Q_OBJECT

public:
    explicit FieldUnavailable(QWidget* parent = nullptr);

    void setReason(const QString& reason);
    QLabel* title() const { return title_; }
    QLabel* reason() const { return reason_; }

private:
    QLabel* title_ = nullptr;
    QLabel* reason_ = nullptr;
};

}  // namespace varnholt
