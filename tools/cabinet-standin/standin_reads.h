#pragma once
// The reads of a signed-in account: the native records, the care preparation, the upload
// list and receipts, the HTML image pages, the downloads and the pain history, answered
// from the demo records for that account.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cabinet_standin.h"
#include "standin_pain.h"
#include "standin_reply.h"

namespace varnholt::standin {

/// A JSON body, or an HTML page when it begins with "<", answered with 200.
RouteReply bodyReply(std::string body);

/// The reply to GET `path` with `query` (the raw text after "?") for `account`, whose
/// replies name `subject`: 403 for a path of a role the account lacks, 404 for a path no
/// route or file serves. The pain history answers as `pain` says.
RouteReply answerRead(std::string_view path, std::string_view query, const StandInAccount& account,
                      std::string_view subject, const std::map<std::string, StandInFile>& files,
                      const PainHistorySwitches& pain);

}  // namespace varnholt::standin
