/*
 * Picks the source cards that best match a question and joins them with the case line and the
 * simulator's stage and tool. Each record is flattened to one search text, scored by the query
 * words in it, sorted and cut to the limit. LabModel's method supplies its own sources, session
 * and case line.
 */
#include "shell/assistant_context.h"

#include <QStringList>

#include <algorithm>

#include "shell/lab_model.h"
#include "shell/query_words.h"

namespace varnholt {

namespace {

// The joining spaces keep the end of one part and the start of the next from forming a false
// match.
QString searchText(const SourceRecord& record) {
    QStringList parts{QString::fromStdString(record.title), QString::fromStdString(record.use)};
    QStringList tags;
    for (const std::string& tag : record.tags) tags.append(QString::fromStdString(tag));
    parts.append(tags.join(u' '));
    return searchForm(parts.join(u' '));
}

struct ScoredCard {
    const SourceRecord* record;
    int score;
};

}  // namespace

QString assistantContext(const QString& query, const std::vector<SourceRecord>& sources, const TrainingSession& session,
                         const QString& caseLine) {
    const QStringList words = queryWords(query);
    std::vector<ScoredCard> scored;
    for (const SourceRecord& record : sources) {
        const QString haystack = searchText(record);
        const auto score =
            std::count_if(words.begin(), words.end(), [&](const QString& word) { return haystack.contains(word); });
        if (score > 0) scored.push_back({&record, static_cast<int>(score)});
    }
    // Ids compare by Unicode code point, which is the byte order of their UTF-8 text.
    std::stable_sort(scored.begin(), scored.end(), [](const ScoredCard& a, const ScoredCard& b) {
        // Scores 2, 1 and 2 for ids "b", "a" and "c" give the order b, c, a.
        if (a.score != b.score) return a.score > b.score;
        return a.record->id < b.record->id;
    });
    if (scored.size() > kAssistantContextCards) scored.resize(kAssistantContextCards);

    QStringList lines;
    // The four-string arg() fills all places in one pass, so a title holding "%3" is left as it
    // is.
    for (const ScoredCard& card : scored)
        lines.append(QStringLiteral("[%1] %2 | %3 | %4")
                         .arg(QString::fromStdString(card.record->id), QString::fromStdString(card.record->title),
                              QString::fromStdString(card.record->url), QString::fromStdString(card.record->access)));

    return caseLine + QStringLiteral("\nL5–S1; учебный этап: ") + QString::fromUtf8(session.current().id) +
           QStringLiteral("; инструмент: ") + QString::fromUtf8(title(session.selectedTool)) +
           QStringLiteral(". Найденные библиографические карточки (полные тексты не передаются):\n") +
           lines.join(u'\n');
}

QString LabModel::assistantContext(const QString& query) const {
    // The qualified name reaches the free function, which the member of the same name hides here.
    return varnholt::assistantContext(query, sources_, session_, patients_->modelContext());
}

}  // namespace varnholt
