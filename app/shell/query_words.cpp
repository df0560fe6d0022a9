#include "shell/query_words.h"

#include <QTextBoundaryFinder>

namespace varnholt {

namespace {

// A user-perceived character counts as a letter or number by its first code point,
// so a letter followed by combining marks stays one letter.
bool isWordCharacter(QStringView grapheme) {
    const char32_t first = grapheme.toUcs4().value(0);
    return QChar::isLetterOrNumber(first);
}

}  // namespace

QString searchForm(const QString& text) { return text.toLower().normalized(QString::NormalizationForm_C); }

QStringList queryWords(const QString& query) {
    const QString text = searchForm(query);
    QStringList words;
    QString word;
    qsizetype graphemes = 0;
    const auto finish = [&] {
        if (graphemes >= 3) words.append(word);
        word.clear();
        graphemes = 0;
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView grapheme = QStringView(text).mid(start, end - start);
        if (isWordCharacter(grapheme)) {
            word += grapheme;
            ++graphemes;
        } else {
            finish();
        }
        start = end;
    }
    finish();
    return words;
}

}  // namespace varnholt
