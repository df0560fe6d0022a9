#pragma once
// The short context the model assistant sends with a question: the case line (without
// the patient's name), where the simulator stands, and the catalogue cards that match
// the question — their ids, titles, links and access notes only, never full texts.
#include <QString>

#include <vector>

#include "simulator/source_record.h"
#include "simulator/training_session.h"

namespace varnholt {

/// At most this many cards are cited.
inline constexpr int kAssistantContextCards = 5;

/// Each query word (queryWords()) found as a substring of a card's title, use and tags
/// (lower case, NFC) adds 1 to its score; cards scoring 0 are dropped; the rest are
/// ordered by score, highest first, then by id, and the first five become lines
/// "[id] title | url | access". `caseLine` is the case store's model context.
QString assistantContext(const QString& query, const std::vector<SourceRecord>& sources, const TrainingSession& session,
                         const QString& caseLine);

}  // namespace varnholt
