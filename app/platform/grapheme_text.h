#pragma once
// Text measured in the characters the user sees (grapheme clusters), not in UTF-16 units:
// an emoji, a flag or a letter with a combining accent counts as one, and a cut never
// splits one.
#include <QString>

namespace varnholt::platform {

/// The number of user-visible characters of `text`.
int graphemeCount(const QString& text);

/// The first `limit` user-visible characters of `text`; all of it when it is no longer.
QString firstGraphemes(const QString& text, int limit);

}  // namespace varnholt::platform
