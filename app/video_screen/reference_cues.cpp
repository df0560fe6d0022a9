/*
 * Holds the fixed list of cues, finds the cue reached at a given time and formats times for
 * display. The search returns an index into the same list that referenceCues() hands out, so a
 * caller can match it to whatever it built from that list. It depends on the list being in
 * ascending order of time.
 */
#include "video_screen/reference_cues.h"

#include <array>
#include <cmath>

namespace varnholt {

QString ReferenceCue::timestamp() const { return cueTimestamp(id); }

std::span<const ReferenceCue> referenceCues() {
    // Static because the returned span only points at the array: it is built on the first call and
    // stays valid until the program ends.
    static const std::array cues{
        ReferenceCue{89.57, QStringLiteral("МРТ"), QStringLiteral("square.stack.3d.up")},
        ReferenceCue{224.19, QStringLiteral("Ретрактор"), QStringLiteral("scope")},
        ReferenceCue{228.81, QStringLiteral("Микроскоп"), QStringLiteral("magnifyingglass")},
        ReferenceCue{kReferenceFieldMoment, QStringLiteral("Поле"), QStringLiteral("viewfinder")},
        ReferenceCue{273.92, QStringLiteral("Костный этап"), QStringLiteral("square.3.layers.3d")},
        ReferenceCue{277.91, QStringLiteral("Связка"), QStringLiteral("line.3.horizontal")},
        ReferenceCue{286.96, QStringLiteral("Корешок"),
                     QStringLiteral("point.topleft.down.to.point.bottomright.curvepath")},
        ReferenceCue{322.18, QStringLiteral("УЗИ"), QStringLiteral("waveform")},
        ReferenceCue{354.28, QStringLiteral("Фрагменты"), QStringLiteral("square.on.square")},
        ReferenceCue{378.03, QStringLiteral("Контроль УЗИ"), QStringLiteral("waveform.path.ecg")},
        ReferenceCue{441.42, QStringLiteral("МРТ после операции"), QStringLiteral("square.stack.3d.up")},
    };
    return cues;
}

std::optional<std::size_t> currentReferenceCue(double time) {
    // A millisecond's allowance, so that a position reported just short of a cue's moment
    // (a seek lands on the frame holding it) still counts as the cue.
    constexpr double kAllowance = 0.001;
    const std::span<const ReferenceCue> cues = referenceCues();
    // Searches from the end, so the first match is the latest cue reached: at 230 s the cue at
    // 269.75 is still ahead and the one at 228.81 gives index 2. The index is tested before it is
    // decreased, so the unsigned counter stops at 0.
    for (std::size_t index = cues.size(); index-- > 0;)
        if (cues[index].id <= time + kAllowance) return index;
    return std::nullopt;
}

QString cueTimestamp(double seconds) {
    // Rounding before splitting lets a carry reach the minutes: 59.9996 s becomes 60000 ms and
    // reads 01:00.000. For 269.75 s the parts are 4, 29 and 750. Minutes are not folded into
    // hours.
    const long long ms = std::llround(seconds * 1000);
    const long long minutes = ms / 60000;
    const long long wholeSeconds = ms / 1000 - minutes * 60;
    return QString::asprintf("%02lld:%02lld.%03lld", minutes, wholeSeconds, ms % 1000);
}

}  // namespace varnholt
