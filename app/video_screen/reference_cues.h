#pragma once
// The fixed moments of the reference recording "V03" that the compact reference player
// jumps to: each the start of a spoken remark of the narration, in ascending order.
#include <QString>

#include <optional>
#include <span>

namespace varnholt {

struct ReferenceCue {
    /// Seconds from the start of the recording; also the cue's identity.
    double id = 0;
    QString title;
    /// The symbol name of its button.
    QString icon;

    /// "mm:ss.mmm" of id (cueTimestamp()).
    QString timestamp() const;
};

/// The eleven cues, in ascending order of `id`.
std::span<const ReferenceCue> referenceCues();

/// The moment the narration reaches the operative field (the cue «Поле»): where every
/// attempt positions the recording, and the length the recording must exceed.
inline constexpr double kReferenceFieldMoment = 269.75;

/// The latest cue reached at `time` (in seconds, a millisecond's allowance included):
/// its index in referenceCues(), none before the first.
std::optional<std::size_t> currentReferenceCue(double time);

/// "%02d:%02d.%03d" of minutes, seconds and milliseconds of `seconds` brought to whole
/// milliseconds, halves away from zero.
QString cueTimestamp(double seconds);

}  // namespace varnholt
