// The role lists and the detail of one entry: paged reads of the allowed kinds, entries
// added once by id, and the detail read for the entry chosen.
#include <algorithm>
#include <set>

#include "cabinet/cabinet_pages.h"
#include "cabinet/cabinet_workspace.h"
#include "cabinet/cabinet_workspace_state.h"

namespace varnholt {

namespace {

// Turns a list kind or a chosen entry into a GET on the session and stores the parsed answer.
// list() and choose() refuse a kind that tabs() does not hold, clear the selection and then start
// a job. Its continuation parses the bytes with the subject captured at the call, assigns the
// fields and calls finish().
std::string listPath(CabinetKind kind) {
    switch (kind) {
        case CabinetKind::patients:
            return "/api/native/v1/doctor/patients/";
        case CabinetKind::charts:
            return "/api/native/v1/doctor/charts/";
        case CabinetKind::plans:
            return "/api/care/preparation/";
        case CabinetKind::projects:
            return "/api/native/v1/research/projects/";
    }
    return {};
}

/// The page after `cursor`: charts count pages, the other kinds go back in time.
CabinetQuery pageQuery(CabinetKind kind, const std::optional<std::string>& cursor) {
    // No cursor gives an empty query, which asks for the first page. A cursor "2" becomes page=2
    // for charts and before=2 for patients.
    if (!cursor) return {};
    return {{kind == CabinetKind::charts ? "page" : "before", *cursor}};
}

// Most kinds carry the id in the path, so chart "7" reads /api/native/v1/doctor/charts/7/. Plans
// keep the list path and pass the id as plan_id, and a patient's detail is read from the cases
// path.
CabinetRead detailRead(const CabinetEntry& entry) {
    switch (entry.kind) {
        case CabinetKind::patients:
            return {"/api/native/v1/doctor/cases/" + entry.id + "/", {}};
        case CabinetKind::charts:
            return {"/api/native/v1/doctor/charts/" + entry.id + "/", {}};
        case CabinetKind::plans:
            return {"/api/care/preparation/", {{"plan_id", entry.id}}};
        case CabinetKind::projects:
            return {"/api/native/v1/research/projects/" + entry.id + "/", {}};
    }
    return {};
}

bool contains(const std::vector<CabinetKind>& kinds, CabinetKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

void CabinetWorkspace::list(CabinetKind kind, const CabinetViewer& viewer, bool more) {
    if (!contains(tabs(), kind)) return;
    clearSelection(viewer);
    // With `more` set but no next cursor this stays empty and the first page is read again; the id
    // check below then drops the entries already listed.
    const std::optional<std::string> cursor = more ? state_->next : std::nullopt;
    assign(state_->tab, kind, &CabinetWorkspace::tabChanged);
    // A fresh list is emptied at once, so old entries do not stand under the new tab while the job
    // runs; `more` keeps them for the page to be appended.
    if (!more) {
        assign(state_->items, {}, &CabinetWorkspace::itemsChanged);
        assign(state_->next, {}, &CabinetWorkspace::nextChanged);
        assign(state_->limited, false, &CabinetWorkspace::limitedChanged);
    }
    const std::shared_ptr<OmbriskSession> session = state_->session;
    const std::string subject = state_->subject;
    start(viewer, [this, session, subject, kind, cursor](const Run& run) {
        const auto read = [this, run, subject, kind, cursor](std::string bytes) {
            // An exception here leaves the fields untouched by this answer: resume() catches it
            // and passes it to finish().
            const CabinetList page = readCabinetList(bytes, kind, subject);
            // Works on a copy, so itemsChanged is emitted at most once per page. With a, b listed
            // and a page of b, c, c, insert() accepts only the first c, giving a, b, c in that
            // order.
            std::vector<CabinetEntry> items = state_->items;
            std::set<std::string> listed;
            for (const CabinetEntry& entry : items) listed.insert(entry.id);
            for (const CabinetEntry& entry : page.entries)
                if (listed.insert(entry.id).second) items.push_back(entry);
            assign(state_->items, std::move(items), &CabinetWorkspace::itemsChanged);
            assign(state_->limited, page.limited, &CabinetWorkspace::limitedChanged);
            // A service answering with the cursor it was sent would page forever.
            assign(state_->next, page.next == cursor ? std::nullopt : page.next, &CabinetWorkspace::nextChanged);
            finish(run);
        };
        session->get(listPath(kind), pageQuery(kind, cursor), this, run.task, resume<std::string>(run, read),
                     failure(run));
    });
}

void CabinetWorkspace::choose(const CabinetEntry& entry, const CabinetViewer& viewer) {
    if (!contains(tabs(), entry.kind)) return;
    clearSelection(viewer);
    // Within the same tab the list and its cursor stay, so the entry remains selected in the list
    // it came from.
    if (state_->tab != entry.kind) {
        assign(state_->items, {}, &CabinetWorkspace::itemsChanged);
        assign(state_->next, {}, &CabinetWorkspace::nextChanged);
        assign(state_->limited, false, &CabinetWorkspace::limitedChanged);
        assign(state_->tab, entry.kind, &CabinetWorkspace::tabChanged);
    }
    assign(state_->selected, std::optional(entry), &CabinetWorkspace::selectedChanged);
    // Needed here for a grant, which returns before start() would clear the note.
    setNote({});
    // A grant is shown by the pain-map viewer, which reads through fetchPain.
    if (entry.grantID) return;
    const std::shared_ptr<OmbriskSession> session = state_->session;
    const std::string subject = state_->subject;
    // The entry is captured by copy, since the caller's reference may be gone when the job runs.
    start(viewer, [this, session, subject, entry](const Run& run) {
        const CabinetRead read = detailRead(entry);
        session->get(read.path, read.query, this, run.task,
                     resume<std::string>(run,
                                         [this, run, subject, entry](std::string bytes) {
                                             CabinetDetail detail = readCabinetDetail(bytes, entry, subject);
                                             assign(state_->detail, std::optional(std::move(detail)),
                                                    &CabinetWorkspace::detailChanged);
                                             finish(run);
                                         }),
                     failure(run));
    });
}

}  // namespace varnholt
