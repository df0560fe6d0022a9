#pragma once
// The buttons of the practice screen that change the session (stage actions, teaching
// events, the event card, a new session). Their labels wrap at words where the column is
// narrow, and they never take the keyboard focus: a button that disables or hides itself
// would hand the focus on, and the scroll area holding it would bring the next focusable
// button into view, under the pointer that has just pressed there.
#include <QString>

#include "theme/button_surface.h"

class QWidget;

namespace varnholt {

class CorvasseButton;

/// Such a button labelled `text` after the optional symbol `symbolName`, in `size`.
CorvasseButton* makeSessionButton(const QString& text, ControlSize size, QWidget* parent,
                                  const QString& symbolName = QString());

}  // namespace varnholt
