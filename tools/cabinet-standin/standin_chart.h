#pragma once
// The protected web chart of the stand-in: a page for every section under the patient's
// and a doctor's chart roots, and the documents a chart's frames load from its files.
#include <optional>
#include <string_view>

#include "cabinet_standin.h"
#include "standin_reply.h"

namespace varnholt::standin {

/// Whether `path` lies under a chart root or a chart's files (every such request is recorded).
bool chartPath(std::string_view path);

/// The reply to GET `path` of a chart for a signed-in `account`; nothing for a path that is
/// not the chart's. A section page for every name of chartSections under the root of the
/// account's role; under ".../files/" an HTML document for a name ending in ".html" and
/// a small picture for any other name; 404 for another chart path.
std::optional<RouteReply> answerChart(std::string_view path, const StandInAccount& account);

}  // namespace varnholt::standin
