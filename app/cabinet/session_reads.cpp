// The allow-listed reads: the envelope of every reply checked against the session, and
// what the capabilities and a chart detail record in it.
#include "cabinet/allowed_paths.h"
#include "cabinet/cabinet_identifiers.h"
#include "cabinet/cabinet_pages.h"
#include "cabinet/capabilities_reader.h"
#include "cabinet/session_core.h"
#include "cabinet/session_replies.h"
#include "support/cancelled.h"

namespace varnholt::cabinet_session {

namespace {

constexpr std::string_view kNative = "/api/native/v1/";
constexpr std::string_view kCapabilities = "/api/native/v1/capabilities/";
constexpr std::string_view kCharts = "/api/native/v1/doctor/charts/";
constexpr std::string_view kProjects = "/api/native/v1/research/projects/";
constexpr std::string_view kPreparation = "/api/care/preparation/";

/// The last non-empty "/"-separated part of a path.
std::string_view lastPart(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // For "a/b/" the trailing slash is already gone and "b" is returned; a path of slashes alone
    // gives an empty part.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view nativeSchema(std::string_view path) {
    // A project's workbench and document have their own schema; every other path, including the
    // project list, is expected to carry the cabinet schema.
    const bool research =
        path.starts_with(kProjects) && (path.ends_with("/workbench/") || path.ends_with("/document/"));
    return research ? "ombrisk.native-research/v1" : "ombrisk.native-cabinet/v1";
}

}  // namespace

// Reads one allowed path and reports its body unchanged once the envelope has been checked. The
// route is tested before the session, so a forbidden path is an invalid route even when nobody is
// connected.
void SessionCore::get(std::string path, CabinetQuery query, const platform::TaskHandle& task,
                      Report<std::string> report) {
    const Fail fail = report.fail();
    guarded(fail, [&] {
        CabinetRead read = resolveInlineQuery(path, query);
        if (!allowedRead(read.path, read.query)) return fail(failure(SessionFailure::invalidRoute));
        if (!subject) return fail(failure(SessionFailure::sessionExpired));
        const bool native = read.path.starts_with(kNative);
        // A native read drops the image access before it is sent, so file access has to be
        // recorded again by the replies that follow.
        if (native) resetImageAccess();
        // The subject at the time of asking is kept, and the reply is compared with this copy.
        const std::string reader = *subject;
        const uint64_t scope = imageScope;
        const std::string asked = read.path;
        auto answered = [core = shared_from_this(), report, reader, scope, native, asked](CabinetReply reply) {
            const HeaderReply header = decodeHeader(reply.body);
            if (native) {
                // An absent subject also differs from the reader. An envelope for somebody else
                // ends the session before the error is raised.
                if (header.subject != reader) {
                    core->clear();
                    refuse(SessionFailure::sessionExpired);
                }
                if (header.schema != nativeSchema(asked)) refuse(SessionFailure::invalidResponse);
                // Stores the roles that the image listings and the chart branch below rely on, so
                // the capabilities must be read before a chart detail.
                if (asked == kCapabilities) core->roles = readCapabilities(reply.body, reader);
                const std::string_view id = lastPart(asked);
                // The chart list itself ends in "charts", which is no UUID, so it passes through
                // without touching the file access.
                if (asked.starts_with(kCharts) && isLowerUUID(id)) {
                    if (core->imageScope != scope) throw Cancelled{};
                    if (!core->roles || !core->roles->doctor) refuse(SessionFailure::accessDenied);
                    // Only the id and the kind are filled in; title and subtitle are left empty
                    // and no grant is given.
                    const CabinetEntry entry{std::string(id), CabinetKind::charts, "", "", std::nullopt};
                    const CabinetDetail detail = readCabinetDetail(reply.body, entry, reader);
                    core->filePatientID = detail.filePatientID;
                    // A new chart replaces the patient and the files of the one before, so access
                    // from two charts does not add up.
                    core->doctorFiles.clear();
                    for (const CabinetFile& file : detail.files) core->doctorFiles.insert(file.path);
                }
            } else if (asked == kPreparation && header.schema != "ombrisk.care-preparation/v1") {
                refuse(SessionFailure::invalidResponse);
            }
            // Moved last, since the checks and readers above work on the same body.
            report.value(std::move(reply.body));
        };
        request(task, Call::json(read.path, read.query), std::move(answered), fail);
    });
}

}  // namespace varnholt::cabinet_session
