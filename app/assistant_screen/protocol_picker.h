#pragma once
// The picker of the service's protocol: a title beside a box of two rows, each a label
// for one value of the assistant's `protocolName`. A value that no row holds is shown as
// no row and stays as it is until the doctor picks one.
#include <QString>
#include <QWidget>

#include <vector>

namespace varnholt {

class ElidingComboBox;

/// One row of the picker: the label shown and the value written.
struct ProtocolChoice {
    QString label;
    QString value;
};

/// "LM Vozuvu / MLX" for "OpenAI compatible", "Ollama" for "Ollama".
const std::vector<ProtocolChoice>& protocolChoices();

/// The row that holds `value` (exact comparison); -1 when none does.
int protocolRow(const QString& value);

class ProtocolPicker final : public QWidget {
    Q_OBJECT

public:
    explicit ProtocolPicker(QWidget* parent = nullptr);

    /// Shows the row of `value`, or no row; announces nothing.
    void showValue(const QString& value);
    ElidingComboBox* box() const { return box_; }

signals:
    /// The doctor picked the row of `value`.
    void picked(const QString& value);

private:
    ElidingComboBox* box_;
};

}  // namespace varnholt
