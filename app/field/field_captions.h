#pragma once
// The caption column over the field's scene, as texts: what is shown, how it was
// reconstructed, the section, the finding's size, the progress or error of the field and
// the patient coordinates of the centre. Each row is present only while its condition
// holds; the overlay widget draws them.
#include <QString>
#include <optional>

namespace varnholt {

class FieldStage;

enum class FieldCaptionTone { plain, orange, mint };

/// One caption: a text with an optional symbol in a tone.
struct FieldCaption {
    QString text;
    QString symbol;  ///< empty: none
    FieldCaptionTone tone = FieldCaptionTone::plain;
    friend bool operator==(const FieldCaption&, const FieldCaption&) = default;
};

struct FieldCaptions {
    /// The atlas scope's badge (plain) or the warning that the atlas is placed by hand or
    /// by landmarks (orange).
    std::optional<FieldCaption> mode;
    std::optional<FieldCaption> reconstruction;  ///< outside the atlas scope
    std::optional<FieldCaption> disc;            ///< the reviewed disc, once it is on screen
    std::optional<QString> volumeNote;           ///< the volume's first note, orange
    std::optional<QString> section;              ///< plane and offset, mint
    std::optional<FieldCaption> measurements;    ///< the finding's size, once it is on screen
    std::optional<QString> error;                ///< orange
    std::optional<QString> progress;             ///< shown with a busy indicator
    QString bottomLine;                          ///< the centre's LPS position, or the atlas's
    bool bottomBadge = false;                    ///< the atlas line sits on a capsule
    friend bool operator==(const FieldCaptions&, const FieldCaptions&) = default;
};

FieldCaptions fieldCaptions(const FieldStage& stage);

}  // namespace varnholt
