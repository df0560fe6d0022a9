// The listings of the files the account may download: a patient's own uploads and a
// doctor's view of the chart patient's imaging and documents.
#include "cabinet/session_core.h"
#include "support/cancelled.h"

namespace varnholt::cabinet_session {

// Lists a patient's own uploads with one request, or with two when the first listing is marked as
// limited. A missing subject is reported as an expired session before the patient role is looked
// at.
void SessionCore::ownImages(const platform::TaskHandle& task, Report<OmbriskImages> report) {
    const Fail fail = report.fail();
    if (!subject) return fail(failure(SessionFailure::sessionExpired));
    if (!roles || !roles->patient) return fail(failure(SessionFailure::accessDenied));
    resetImageAccess();
    // Read after the reset, so the callbacks compare with the scope this listing starts in. If the
    // scope has changed when the files arrive, the listing ends as cancelled and ownFiles stays
    // untouched.
    const uint64_t scope = imageScope;
    auto core = shared_from_this();
    auto listed = [core, scope, report](OmbriskImages images) {
        if (core->imageScope != scope) throw Cancelled{};
        core->ownFiles.clear();
        for (const CabinetFile& file : images.files) core->ownFiles.emplace(file.path, file);
        report.value(std::move(images));
    };
    auto uploads = [core, task, fail, listed](CabinetReply reply) {
        OmbriskImages images;
        try {
            images = readOwnImages(reply.body, *core->subject);
        } catch (const SessionError& error) {
            // The request primitive clears the session when the exchange itself fails as expired,
            // but not when reading the reply throws, so it has to be done here.
            if (error.failure() == SessionFailure::sessionExpired) core->clear();
            throw;
        }
        if (!images.limited) return listed(std::move(images));
        // The upload list stops at its cap: the own imaging page holds the rest.
        core->request(
            task, Call::page("/patient/imaging/"),
            [listed, images](CabinetReply page) { listed(appendingOwnGallery(images, page.body)); }, fail);
    };
    request(task, Call::json("/api/patient/uploads/"), std::move(uploads), fail);
}

void SessionCore::doctorImages(int64_t patientID, const platform::TaskHandle& task, Report<OmbriskImages> report) {
    const Fail fail = report.fail();
    if (!subject) return fail(failure(SessionFailure::sessionExpired));
    // filePatientID is recorded by get from a chart detail: with patient 12 on the chart, a
    // listing for 13 is refused.
    if (!roles || !roles->doctor || !filePatientID || *filePatientID != patientID || patientID <= 0)
        return fail(failure(SessionFailure::accessDenied));
    const uint64_t scope = imageScope;
    const std::string base = "/doctor/patients/" + std::to_string(patientID) + "/";
    auto core = shared_from_this();
    auto documents = [core, scope, patientID, report](std::string gallery, CabinetReply page) {
        if (core->imageScope != scope) throw Cancelled{};
        OmbriskImages images = readDoctorImages(gallery, page.body, patientID);
        // Adds to doctorFiles without clearing it, so attachments recorded from the chart detail
        // stay in the set.
        for (const CabinetFile& file : images.files) core->doctorFiles.insert(file.path);
        report.value(std::move(images));
    };
    auto gallery = [core, task, scope, base, fail, documents](CabinetReply page) {
        // Checked between the two pages as well, so that a changed scope ends the listing before
        // the second request.
        if (core->imageScope != scope) throw Cancelled{};
        core->request(
            task, Call::page(base),
            [documents, gallery = std::move(page.body)](CabinetReply patient) {
                documents(gallery, std::move(patient));
            },
            fail);
    };
    // For patient 12 this reads /doctor/patients/12/imaging/ first, then /doctor/patients/12/;
    // nothing is recorded until both bodies are there.
    request(task, Call::page(base + "imaging/"), std::move(gallery), fail);
}

}  // namespace varnholt::cabinet_session
