#pragma once
// A modal window over the cabinet screen showing one received photo or document: a header
// line with the window's label and "Закрыть", then the content. However it is dismissed
// ("Закрыть", Esc, the window's own close), it reports finished().
#include <QDialog>
#include <QString>

namespace varnholt {

class CorvasseButton;

class CabinetPreviewWindow final : public QDialog {
    Q_OBJECT

public:
    /// Takes `content` (made without a parent) into the window under the header line.
    CabinetPreviewWindow(const QString& label, const QString& symbolName, QWidget* content, QWidget* parent);

    CorvasseButton* closeButton() const { return close_; }
    QWidget* content() const { return content_; }

private:
    CorvasseButton* close_;
    QWidget* content_;
};

}  // namespace varnholt
