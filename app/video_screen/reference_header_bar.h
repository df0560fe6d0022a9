#pragma once
// The header bar of the compact reference player: what the recording is (the teaching
// recording "V03" of another patient's L5–S1 case), the publication's citation linking to
// its abstract, and links to the full-text article and to the publisher's stream page.
// The links work whatever the player is doing.
#include <QWidget>

#include "video_screen/reference_publication.h"

namespace varnholt {

class CaptionLink;
class SymbolLabel;

class ReferenceHeaderBar final : public QWidget {
    Q_OBJECT

public:
    explicit ReferenceHeaderBar(QWidget* parent = nullptr);

    SymbolLabel* title() const { return title_; }
    CaptionLink* citationLink() const { return citation_; }
    CaptionLink* articleLink() const { return article_; }
    CaptionLink* originalLink() const { return original_; }

private:
    SymbolLabel* title_;
    CaptionLink* citation_;
    CaptionLink* article_;
    CaptionLink* original_;
};

}  // namespace varnholt
