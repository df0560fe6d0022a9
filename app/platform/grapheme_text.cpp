/*
 * Counts and cuts text by stepping a QTextBoundaryFinder from one grapheme boundary to the next.
 */
#include "platform/grapheme_text.h"

#include <QTextBoundaryFinder>

namespace varnholt::platform {

int graphemeCount(const QString& text) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) ++count;
    return count;
}

QString firstGraphemes(const QString& text, int limit) {
    if (text.size() <= limit) return text;  // no grapheme is shorter than one unit
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (int count = 0; count < limit; ++count)
        if (graphemes.toNextBoundary() < 0) return text;
    // The position counts UTF-16 units: for "e", a combining accent and "x" with a limit of 1 it
    // is 2, so the accent stays with its letter.
    return text.left(graphemes.position());
}

}  // namespace varnholt::platform
