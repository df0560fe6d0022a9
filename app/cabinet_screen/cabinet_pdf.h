#pragma once
// The preview of a received PDF: the document made once from its bytes, its pages scaled
// to the view. Bytes that are not a readable PDF give an empty view and no message.
#include <QByteArray>
#include <QWidget>

class QBuffer;
class QPdfDocument;
class QPdfView;

namespace varnholt {

class CabinetPDF final : public QWidget {
    Q_OBJECT

public:
    explicit CabinetPDF(QByteArray data, QWidget* parent = nullptr);
    ~CabinetPDF() override;

    /// The document shown, or null for bytes that are not a readable PDF.
    QPdfDocument* document() const;
    QPdfView* view() const { return view_; }

private:
    QByteArray data_;  ///< the document reads from these bytes as long as it lives
    QBuffer* buffer_;
    QPdfDocument* document_;
    QPdfView* view_;
};

}  // namespace varnholt
