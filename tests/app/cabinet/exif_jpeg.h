#pragma once
// JPEG files made at test time whose EXIF block says how the stored picture is turned,
// and the halves that tell which way is up.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <string>

namespace varnholt::test {

/// A picture whose left half is red and right half blue.
inline QImage halvedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return picture;
}

/// `picture` as a JPEG carrying the EXIF orientation `orientation` (1–8), as a camera
/// writes it: an APP1 "Exif" segment with a big-endian TIFF header and one IFD entry.
inline std::string jpegWithOrientation(const QImage& picture, int orientation) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(picture);
    std::string jpeg(encoded.constData(), static_cast<std::size_t>(encoded.size()));

    std::string tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += std::string("\x00\x01", 2);                          // one entry
    tiff += std::string("\x01\x12\x00\x03\x00\x00\x00\x01", 8);  // Orientation, SHORT, count 1
    tiff += std::string{'\x00', static_cast<char>(orientation), '\x00', '\x00'};
    tiff += std::string("\x00\x00\x00\x00", 4);  // no further IFD
    const std::string payload = std::string("Exif\x00\x00", 6) + tiff;
    const std::size_t length = payload.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
    // After the JFIF header when the writer put one there, else right after SOI.
    std::size_t at = 2;
    if (jpeg.compare(2, 2, "\xFF\xE0") == 0)
        at = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    jpeg.insert(at, segment);
    return jpeg;
}

/// True when `image` shows red above blue: the halved picture turned upright.
inline bool redAboveBlue(const QImage& image) {
    const QColor top = image.pixelColor(image.width() / 2, image.height() / 4);
    const QColor bottom = image.pixelColor(image.width() / 2, image.height() * 3 / 4);
    return top.red() > 200 && top.blue() < 60 && bottom.blue() > 200 && bottom.red() < 60;
}

}  // namespace varnholt::test
