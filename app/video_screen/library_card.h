#pragma once
// One record of the library: "id · kind" in mint and, on the right, «Требует просмотра»
// for a video or the record's check note; the link to the record's address under its
// title (none when the address does not parse); use, access and evidence; the licence in
// orange when it is a CC BY one; and always the orange line on model training rights.
#include <QString>

#include "simulator/source_record.h"
#include "theme/rounded_panel.h"

class QLabel;

namespace varnholt {

class CaptionLink;

class LibraryCard final : public RoundedPanel {
    Q_OBJECT

public:
    explicit LibraryCard(const SourceRecord& record, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    /// The link; null when the record's address does not parse.
    CaptionLink* link() const { return link_; }
    QLabel* reviewNote() const { return review_; }

private:
    QString id_;
    CaptionLink* link_ = nullptr;
    QLabel* review_ = nullptr;
};

}  // namespace varnholt
