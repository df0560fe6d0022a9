#pragma once
// The evidence column of the evidence sheet for one stage: header (title, instrument,
// summary, question), the moments of "V03", the guidelines and library cards, further
// videos. A library card is a link only when the catalogue holds it with an https address.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "simulator/source_record.h"
#include "video_screen/corvasse_evidence.h"

class QWidget;

namespace varnholt {

struct TrainingStage;

/// The first card of `sources` whose id is exactly `id`, or none.
const SourceRecord* findSourceRecord(const std::vector<SourceRecord>& sources, const QString& id);

/// The row of the library card `id`: a link with a caption under it when the card exists
/// with an https address, else "<id> · нет ссылки в библиотеке".
QWidget* makeCatalogLink(const QString& id, const std::optional<QString>& subtitle,
                         const std::vector<SourceRecord>& sources, QWidget* parent);

/// The column's content for `stage` and its `evidence`; a cue button calls `openCue`.
QWidget* makeEvidenceColumn(const TrainingStage& stage, const CorvasseEvidence& evidence,
                            const std::vector<SourceRecord>& sources,
                            const std::function<void(const CorvasseEvidence::Cue&)>& openCue, QWidget* parent);

}  // namespace varnholt
