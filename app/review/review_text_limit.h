#pragma once
// The length limits of the review's text fields, counted in the characters the doctor
// sees (grapheme clusters), not in UTF-16 units: an emoji, a flag or a letter with a
// combining accent is one character, and a cut never splits one. Text typed or pasted
// beyond the limit is cut off at the end without notice.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace varnholt {

/// The disc level or vertebral body of a contour's description.
inline constexpr int kReviewLevelLimit = 32;
/// The doctor's wording, note and correction.
inline constexpr int kReviewTextLimit = 480;

/// The first `limit` user-visible characters of `text`; all of it when it is no longer.
/// Both limits below cut with it.
QString firstCharacters(const QString& text, int limit);

/// Keeps `field` within `limit` characters from now on: every edit that makes the text
/// longer (typing, pasting, dropping) is cut before the field announces the change, the
/// cursor staying where it was or, past the cut, at the new end.
void limitCharacters(QLineEdit* field, int limit);
/// The same for a multi-line field. The cut is a second change made from the first one's
/// textChanged, so a slot connected after this one may run twice but reads only the cut
/// text. The cut joins the undo step of the edit that made the text too long, so one
/// undo takes back both.
void limitCharacters(QPlainTextEdit* field, int limit);

}  // namespace varnholt
