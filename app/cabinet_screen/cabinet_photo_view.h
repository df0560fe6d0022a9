#pragma once
// A received photo scaled to fill the widget as far as its proportions allow, centred.
#include <QImage>
#include <QWidget>

namespace varnholt {

class CabinetPhotoView final : public QWidget {
    Q_OBJECT

public:
    CabinetPhotoView(QImage photo, QWidget* parent = nullptr);

    const QImage& photo() const { return photo_; }
    /// Where the photo is drawn at the current size.
    QRect photoArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage photo_;
};

}  // namespace varnholt
