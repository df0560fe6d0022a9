#pragma once
// Tooltips of outside text (DICOM values, file names, messages that quote them). Qt shows a
// tooltip as rich text whenever it looks like markup, so such text is escaped and wrapped
// in a paragraph that keeps its spaces and line breaks as they are.
#include <QString>

namespace varnholt {

/// `text` as a tooltip that Qt shows literally; empty stays empty (no tooltip).
QString plainToolTip(const QString& text);

}  // namespace varnholt
