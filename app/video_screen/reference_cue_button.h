#pragma once
// A cue button of the reference player: the cue's title with its symbol, and beneath it
// the cue's time in caption type with figures of one width, on the theme's button.
#include "video_screen/reference_cues.h"

class QWidget;

namespace varnholt {

class CorvasseButton;

/// A button for `cue` whose tool tip reads "К реплике «title» · timestamp".
CorvasseButton* makeReferenceCueButton(const ReferenceCue& cue, QWidget* parent);

/// Draws the button prominent or plain, its two lines in the ink of that surface.
void setCueButtonProminent(CorvasseButton* button, bool prominent);

}  // namespace varnholt
