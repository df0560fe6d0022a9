#pragma once
// The program's logo at `size` × `size`: the "CorvasseMark.png" picture of the resource
// bundle when it ships and decodes, otherwise the lettered mark (the brand's initial on
// a rounded `panel` square). Screen readers read it as the program's display name.
#include <QImage>
#include <QWidget>
#include <optional>

namespace varnholt {

/// The lettered mark's measures for a mark of `size`.
struct LetteredMarkGeometry {
    QString letter;
    qreal letterPixelSize;
    qreal cornerRadius;
};
LetteredMarkGeometry letteredMarkGeometry(qreal size);

class CorvasseMark final : public QWidget {
    Q_OBJECT

public:
    explicit CorvasseMark(int size, QWidget* parent = nullptr);

    int markSize() const { return size_; }

    /// The picture every mark shows, read from the resource bundle once per process;
    /// nothing when the bundle has none or it does not decode.
    static const std::optional<QImage>& bitmap();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
};

}  // namespace varnholt
