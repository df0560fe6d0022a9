// Every demo reply of the cabinet stand-in passes the reader that the client runs on it,
// and every file the readers hand out downloads with the size and digest they announce.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "atlas/anatomy_atlas.h"
#include "atlas/anatomy_geometry.h"
#include "cabinet/cabinet_pages.h"
#include "cabinet/capabilities_reader.h"
#include "cabinet/ombrisk_images.h"
#include "cabinet_standin.h"
#include "standin_demo.h"
#include "standin_pain.h"
#include "support/file_bytes.h"
#include "support/sha256_digest.h"
#include "support/standin_client.h"

namespace varnholt {
namespace {

using testing::StandInExchange;
using testing::StandInVisitor;

/// A visitor connected as `account` through the pairing routes.
StandInVisitor connected(CabinetStandIn& standIn, const StandInAccount& account) {
    StandInVisitor visitor(standIn.origin(), standIn.trustFile());
    // The account check has to come first, because the CSRF token it returns is what the POST
    // below needs to be accepted.
    visitor.csrf = nlohmann::json::parse(visitor.get("/api/atlas/account/").body).at("csrf_token");
    const auto pair = nlohmann::json::parse(
        visitor.post("/api/account/device-pairs/", R"({"device_label": "Ombrisk Lantrel"})").body);
    visitor.pairID = pair.at("pair_id");
    // Approval must come before the consume call: an unapproved pair is answered as pending, and
    // the visitor would stay signed out.
    standIn.approve(visitor.pairID, account);
    const StandInExchange approval = visitor.post("/api/account/device-pairs/" + visitor.pairID + "/consume/",
                                                  nlohmann::json{{"device_secret", pair.at("device_secret")}}.dump());
    // The token from the consume reply replaces the anonymous one. `at` throws when the member is
    // absent, so a failed pairing stops the test here instead of handing back a visitor that is
    // not connected.
    visitor.csrf = nlohmann::json::parse(approval.body).at("csrf_token");
    return visitor;
}

// The size is passed along with the pointer, so zero bytes inside a binary file count towards the
// digest. The result is compared as text with the `sha256` a reader gives.
std::string digest(const std::string& bytes) { return sha256Digest(bytes.data(), bytes.size()); }

// GoogleTest builds a new fixture for each test, so bodies, files and pain answers replaced in one
// test do not reach the next.
class CabinetStandInRecordsTest : public ::testing::Test {
protected:
    /// A JSON read that must succeed.
    std::string read(StandInVisitor& visitor, const std::string& target) {
        // The checks are EXPECT, since the ASSERT macros cannot be used in a function that returns
        // a value. After a failure the body still goes to the caller, whose reader may then report
        // a second error.
        const StandInExchange reply = visitor.get(target);
        EXPECT_EQ(reply.status, 200) << target;
        EXPECT_EQ(reply.contentType, "application/json") << target;
        return reply.body;
    }

    // The counterpart of `read` for HTML pages. The media type is compared whole, so a missing
    // charset fails too.
    std::string page(StandInVisitor& visitor, const std::string& target) {
        const StandInExchange reply = visitor.get(target, "text/html");
        EXPECT_EQ(reply.status, 200) << target;
        EXPECT_EQ(reply.contentType, "text/html; charset=utf-8") << target;
        return reply.body;
    }

    /// Downloads `file` and checks it against what it announces.
    StandInExchange download(StandInVisitor& visitor, const CabinetFile& file) {
        // The announced size and digest are optional, so a file that gives neither is checked just
        // for a complete transfer, status 200 and a body that is not empty.
        const StandInExchange reply = visitor.get(file.path, "application/octet-stream");
        // The transfer result is checked apart from the status, because a body that breaks off
        // halfway can still arrive under status 200.
        EXPECT_EQ(reply.code, CURLE_OK) << file.path;
        EXPECT_EQ(reply.status, 200) << file.path;
        EXPECT_FALSE(reply.body.empty()) << file.path;
        // The size on the wire is cast to the signed type before the comparison, which avoids
        // mixing signed and unsigned values.
        if (file.bytes) {
            EXPECT_EQ(static_cast<int64_t>(reply.body.size()), *file.bytes) << file.path;
        }
        if (file.sha256) {
            EXPECT_EQ(digest(reply.body), *file.sha256) << file.path;
        }
        // The reply is returned so that a caller can go on to check its headers.
        return reply;
    }

    CabinetStandIn standIn;
};

TEST_F(CabinetStandInRecordsTest, ServesTheRolesOfEveryAccount) {
    for (const StandInAccount& account : CabinetStandIn::accounts()) {
        SCOPED_TRACE(account.name);
        StandInVisitor visitor = connected(standIn, account);
        // The same subject goes to the reader and to the pairing. The reader's result is compared
        // with the account's role set as a whole, so a role too many fails as well as one too few.
        EXPECT_EQ(readCapabilities(read(visitor, "/api/native/v1/capabilities/"), account.subject), account.roles);
    }
}

TEST_F(CabinetStandInRecordsTest, ServesTheDoctorsListsAndDetailsAsTheReadersWantThem) {
    const StandInAccount& doctor = CabinetStandIn::doctorResearcher();
    StandInVisitor visitor = connected(standIn, doctor);
    // The readers take an optional subject. The native-cabinet replies are read with the doctor's,
    // while the care-preparation ones further down are read with none.
    const std::optional<std::string> subject = doctor.subject;

    const CabinetList patients =
        readCabinetList(read(visitor, "/api/native/v1/doctor/patients/"), CabinetKind::patients, subject);
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(patients.entries.size(), 2u);
    EXPECT_EQ(patients.entries[0].id, standin::kCaseID);
    // A patient shared by grant has a prefixed entry ID, while `grantID` holds the bare one: for a
    // grant "abc" these would be "grant:abc" and "abc".
    EXPECT_EQ(patients.entries[1].id, "grant:" + std::string(standin::kGrantID));
    EXPECT_EQ(patients.entries[1].grantID, std::string(standin::kGrantID));
    // The detail reader also takes the list entry, so the list has to be read before any detail.
    const CabinetDetail caseDetail =
        readCabinetDetail(read(visitor, "/api/native/v1/doctor/cases/" + std::string(standin::kCaseID) + "/"),
                          patients.entries[0], subject);
    EXPECT_FALSE(caseDetail.rows.empty());
    ASSERT_EQ(caseDetail.files.size(), 2u);
    for (const CabinetFile& file : caseDetail.files) download(visitor, file);

    const CabinetList first =
        readCabinetList(read(visitor, "/api/native/v1/doctor/charts/"), CabinetKind::charts, subject);
    // Charts are paged by number, and `next` is the text of the following page number, here the
    // one written into the next request. The last page has no `next`.
    EXPECT_EQ(first.next, "2");
    const CabinetList second =
        readCabinetList(read(visitor, "/api/native/v1/doctor/charts/?page=2"), CabinetKind::charts, subject);
    EXPECT_EQ(second.next, std::nullopt);
    ASSERT_EQ(first.entries.size(), 1u);
    ASSERT_EQ(second.entries.size(), 1u);
    const CabinetDetail chart = readCabinetDetail(
        read(visitor, "/api/native/v1/doctor/charts/" + first.entries[0].id + "/"), first.entries[0], subject);
    // The two charts cover both cases: the first names a patient number for its files, the second
    // has none.
    EXPECT_EQ(chart.filePatientID, standin::kChartPatientNumber);
    ASSERT_EQ(chart.files.size(), 1u) << "the chart's evidence upload";
    EXPECT_TRUE(chart.files[0].sha256.has_value());
    download(visitor, chart.files[0]);
    const CabinetDetail secondChart = readCabinetDetail(
        read(visitor, "/api/native/v1/doctor/charts/" + second.entries[0].id + "/"), second.entries[0], subject);
    EXPECT_EQ(secondChart.filePatientID, std::nullopt);

    const CabinetList plans =
        readCabinetList(read(visitor, "/api/care/preparation/"), CabinetKind::plans, std::nullopt);
    ASSERT_EQ(plans.entries.size(), 1u);
    // A plan's detail has the same path as the list of plans; the `plan_id` query alone selects
    // it.
    const CabinetDetail plan = readCabinetDetail(read(visitor, "/api/care/preparation/?plan_id=" + plans.entries[0].id),
                                                 plans.entries[0], std::nullopt);
    ASSERT_EQ(plan.files.size(), 1u);
    download(visitor, plan.files[0]);

    const CabinetList projects =
        readCabinetList(read(visitor, "/api/native/v1/research/projects/"), CabinetKind::projects, subject);
    // Projects are paged by a cursor that is handed back as `before`. The check is fatal because
    // the cursor is dereferenced in the next request.
    ASSERT_TRUE(projects.next.has_value());
    const CabinetList older = readCabinetList(
        read(visitor, "/api/native/v1/research/projects/?before=" + *projects.next), CabinetKind::projects, subject);
    EXPECT_EQ(older.next, std::nullopt);
    // Both pages are joined so that their total can be held against the number of demo projects,
    // and so that the loop covers the older ones too.
    std::vector<CabinetEntry> all = projects.entries;
    all.insert(all.end(), older.entries.begin(), older.entries.end());
    ASSERT_EQ(all.size(), std::size(standin::kProjectIDs));
    for (const CabinetEntry& project : all) {
        SCOPED_TRACE(project.id);
        const std::string base = "/api/native/v1/research/projects/" + project.id + "/";
        EXPECT_FALSE(readCabinetDetail(read(visitor, base), project, subject).rows.empty());
        // These two bodies are parsed directly instead of through a cabinet reader, so just their
        // schema and subject are checked.
        for (const char* part : {"workbench/", "document/"}) {
            const auto body = nlohmann::json::parse(read(visitor, base + part));
            EXPECT_EQ(body.at("schema"), "ombrisk.native-research/v1");
            EXPECT_EQ(body.at("subject"), doctor.subject);
        }
    }
}

TEST_F(CabinetStandInRecordsTest, ServesThePatientsOwnImagesWithTheirReceipts) {
    const StandInAccount& patient = CabinetStandIn::patient();
    StandInVisitor visitor = connected(standIn, patient);
    const OmbriskImages own = readOwnImages(read(visitor, "/api/patient/uploads/"), patient.subject);
    EXPECT_EQ(own.files.size(), 6u) << "three slices, a ZIP, a PDF and a JPEG; the upload in progress is left out";
    EXPECT_FALSE(own.limited);
    // Own uploads pass through the size and digest checks in `download` wherever their list
    // announces those values.
    for (const CabinetFile& file : own.files) download(visitor, file);

    // The gallery page is merged into the list already read. Files found in both must not appear
    // twice: six files plus one new one give seven, with the new one at the end, where `back()`
    // finds it.
    const OmbriskImages gallery = appendingOwnGallery(own, page(visitor, "/patient/imaging/"));
    ASSERT_EQ(gallery.files.size(), own.files.size() + 1) << "the gallery adds only the file it alone shows";
    const CabinetFile& galleryOnly = gallery.files.back();
    EXPECT_EQ(galleryOnly.path, "/patient/files/" + std::string(standin::kOwnGalleryOnlyID) + "/");
    EXPECT_EQ(galleryOnly.sha256, std::nullopt);
    // The gallery gives no digest for this file, so its receipt is read first, and the download is
    // then checked against what the confirmed copy announces.
    const CabinetFile confirmed = verifiedReceipt(
        read(visitor, "/api/patient/uploads/" + std::string(standin::kOwnGalleryOnlyID) + "/"), galleryOnly);
    download(visitor, confirmed);
    for (const CabinetFile& file : own.files) {
        // The path is "/patient/files/", then the ID, then a slash. Skipping the 15 characters of
        // the prefix and taking 36, the length of a UUID in text form, leaves the ID without the
        // closing slash.
        const std::string id = file.path.substr(std::string("/patient/files/").size(), 36);
        // For a file from the upload list the receipt must change nothing, so the whole entry is
        // compared.
        EXPECT_EQ(verifiedReceipt(read(visitor, "/api/patient/uploads/" + id + "/"), file), file);
    }
}

TEST_F(CabinetStandInRecordsTest, ServesTheDoctorsPagesOfTheChartsPatient) {
    StandInVisitor visitor = connected(standIn, CabinetStandIn::doctor());
    const std::string base = "/doctor/patients/" + std::to_string(standin::kChartPatientNumber) + "/";
    // The imaging page is the first argument and the patient's main page the second; the files of
    // both end up in one list.
    const OmbriskImages images =
        readDoctorImages(page(visitor, base + "imaging/"), page(visitor, base), standin::kChartPatientNumber);
    ASSERT_EQ(images.files.size(), 3u) << "two imaging cards and one prepared document";
    for (const CabinetFile& file : images.files) {
        const StandInExchange reply = download(visitor, file);
        // An absent header reads as an empty string, so this fails for a reply sent without a
        // length.
        EXPECT_NE(reply.header("Content-Length"), "") << "files without a size or digest need a declared length";
    }
    EXPECT_EQ(visitor.get("/doctor/patients/1/imaging/", "text/html").status, 404);
}

TEST_F(CabinetStandInRecordsTest, FramesEachDownloadAsItsFileSays) {
    // One account has to reach both the patient files and the case file set further down.
    StandInVisitor visitor = connected(standIn, CabinetStandIn::patientDoctor());
    const auto path = [](std::string_view id) { return "/patient/files/" + std::string(id) + "/"; };
    // `chunked` and `length` say which framing the reply must show. With both false, the body has
    // no declared end and runs until the connection closes.
    struct Case {
        std::string path;
        const char* mediaType;
        bool chunked;
        bool length;
    };
    const std::vector<Case> cases{
        {path(standin::kOwnSliceIDs[0]), "application/dicom", false, true},
        {path(standin::kOwnZipID), "application/zip", true, false},
        {path(standin::kOwnPDFID), "application/octet-stream", false, true},
        {path(standin::kOwnJPEGID), "application/octet-stream", false, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.path);
        const StandInExchange reply = visitor.get(one.path, "application/octet-stream");
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, one.mediaType);
        // Both sides are booleans, so a header that should be absent is checked as strictly as one
        // that should be present.
        EXPECT_EQ(reply.header("Transfer-Encoding") == "chunked", one.chunked);
        EXPECT_EQ(!reply.header("Content-Length").empty(), one.length);
        // The body is compared with the demo file's bytes; `at` throws if the path is not among
        // the demo files.
        EXPECT_EQ(reply.body, standin::demoFiles().at(one.path).bytes);
    }

    const std::filesystem::path large = std::filesystem::path(::testing::TempDir()) / "standin-large.bin";
    {
        std::ofstream out(large, std::ios::binary);
        out << std::string(300000, 'x');
    }
    // This entry names a file on disk, so the route has to serve the 300000 bytes written above.
    // The request below must repeat the same path.
    standIn.setFile(
        "/doctor/cases/" + std::string(standin::kCaseID) + "/files/" + "00000000-0000-4000-8000-000000000001/",
        StandInFile{"", large, "application/zip", false, true});
    const StandInExchange fromFile = visitor.get(
        "/doctor/cases/" + std::string(standin::kCaseID) + "/files/" + "00000000-0000-4000-8000-000000000001/",
        "application/octet-stream");
    EXPECT_EQ(fromFile.contentType, "application/zip");
    EXPECT_EQ(fromFile.body, std::string(300000, 'x'));
    std::filesystem::remove(large);
}

TEST_F(CabinetStandInRecordsTest, RefusesTheReadsOfRolesTheAccountLacks) {
    StandInVisitor patient = connected(standIn, CabinetStandIn::patient());
    StandInVisitor doctor = connected(standIn, CabinetStandIn::doctor());
    // A route of a role the account lacks answers 403. The two 404 checks at the end are for
    // routes the doctor may read, with a page past the last and an ID that belongs to a case, not
    // a chart.
    EXPECT_EQ(patient.get("/api/native/v1/doctor/patients/").status, 403);
    EXPECT_EQ(patient.get("/api/care/preparation/").status, 403);
    EXPECT_EQ(doctor.get("/api/native/v1/research/projects/").status, 403);
    EXPECT_EQ(doctor.get("/api/patient/uploads/").status, 403);
    EXPECT_EQ(doctor.get("/api/native/v1/doctor/charts/?page=3").status, 404);
    EXPECT_EQ(doctor.get("/api/native/v1/doctor/charts/" + std::string(standin::kCaseID) + "/").status, 404);
}

TEST_F(CabinetStandInRecordsTest, ReplacesARoutesBodyAndServesThePainHistory) {
    StandInVisitor doctor = connected(standIn, CabinetStandIn::doctor());
    const std::string history = "/care/grants/" + std::string(standin::kGrantID) + "/atlas/history/";
    EXPECT_EQ(nlohmann::json::parse(read(doctor, history + "?kind=all&page=1")).at("items").size(), 24u);
    // The doctor is signed in, so an unknown grant is reported as not found and not as
    // unauthorised.
    EXPECT_EQ(doctor.get("/care/grants/00000000-0000-4000-8000-000000000000/atlas/history/").status, 404);

    // A replacement is registered by path without a query, and the request below shows that it
    // also answers when a query is added.
    standIn.setBody("GET", history, R"({"schema": "ombrisk.pain-history/v1", "records": [1]})");
    EXPECT_EQ(read(doctor, history + "?frame=x"), R"({"schema": "ombrisk.pain-history/v1", "records": [1]})");
    standIn.setBody("GET", "/doctor/patients/99/", "<main>replaced</main>");
    EXPECT_EQ(page(doctor, "/doctor/patients/99/"), "<main>replaced</main>") << "a replacement serves a new path too";
    // This visitor has not been paired. The sign-in check therefore has to come before the
    // replaced body is looked up.
    EXPECT_EQ(StandInVisitor(standIn.origin(), standIn.trustFile()).get(history).status, 401)
        << "but never to a visitor who is not signed in";
}

/// The body surface of the bundled atlas, read as the client reads it.
AnatomyGeometry bundledSurface() {
    const std::filesystem::path bundle = VARNHOLT_BUNDLE_DIR;
    const AnatomyAtlas atlas = AnatomyAtlas::decode(readBytes(bundle / "bodyparts3d.json"));
    const std::string file = readBytes(bundle / "bodyparts3d.bin");
    // The first mesh with this ID is used, and the bytes of the whole binary file go along with
    // its entry. If none matches, the exception below fails the calling test.
    for (const AnatomyMesh& mesh : atlas.meshes)
        if (mesh.id == "FJ2810") return AnatomyGeometry(std::as_bytes(std::span(file.data(), file.size())), mesh);
    throw std::runtime_error("no body surface in the bundle");
}

/// The largest difference between an anchor's recorded position and the point its
/// triangle and weights give on `surface`.
double anchorError(const nlohmann::json& anchor, const AnatomyGeometry& surface) {
    // Each triangle takes three consecutive entries of `indices`: triangle 5 uses entries 15, 16
    // and 17, which are the vertex numbers of its corners.
    const int64_t triangle = anchor.at("triangle");
    double worst = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // One coordinate is rebuilt as the weighted sum of the three corners. Weights 0.5, 0.25
        // and 0.25 on corner values 4, 8 and 0 give 2 + 2 + 0 = 4.
        double rebuilt = 0;
        for (int corner = 0; corner < 3; ++corner)
            rebuilt += anchor.at("barycentric")[corner].get<double>() *
                       double(surface.positions[surface.indices[3 * triangle + corner]][axis]);
        // The largest of the three axis differences is kept, not the distance: differences of 0,
        // 0.001 and 0.002 give 0.002.
        worst = std::max(worst, std::abs(anchor.at("position")[axis].get<double>() - rebuilt));
    }
    return worst;
}

TEST_F(CabinetStandInRecordsTest, ServesTwoPagesOfPainRecordsWhoseAnchorsLieOnTheBundledSurface) {
    StandInVisitor doctor = connected(standIn, CabinetStandIn::doctor());
    const std::string history = "/care/grants/" + std::string(standin::kGrantID) + "/atlas/history/";
    const auto first = nlohmann::json::parse(read(doctor, history + "?kind=all&page=1"));
    const auto second = nlohmann::json::parse(read(doctor, history + "?kind=all&page=2"));
    EXPECT_EQ(first.at("items").size(), 24u);
    EXPECT_EQ(first.at("next"), 2);
    // At either end of the history the member is left out altogether, so its absence is tested and
    // not a null value.
    EXPECT_FALSE(first.contains("previous"));
    EXPECT_EQ(second.at("items").size(), 6u);
    EXPECT_EQ(second.at("previous"), 1);
    EXPECT_FALSE(second.contains("next"));
    EXPECT_TRUE(first.at("diary_allowed").get<bool>());
    EXPECT_EQ(doctor.get(history + "?kind=all&page=3").status, 404);

    // Decoded once before the loop, since every anchor is compared with the same surface.
    const AnatomyGeometry surface = bundledSurface();
    std::size_t anchors = 0;
    for (std::size_t index = 0; index < standin::kPainRecordCount; ++index) {
        const std::string id = standin::painRecordID(index);
        std::string asked = id;
        // Colons are escaped for the query: "a:b:c" becomes "a%3Ab%3Ac". The loop ends because the
        // replacement holds no colon. `id` stays unescaped for the comparison with the reply.
        for (std::size_t colon; (colon = asked.find(':')) != std::string::npos;) asked.replace(colon, 1, "%3A");
        const auto frame = nlohmann::json::parse(read(doctor, history + "?frame=" + asked));
        ASSERT_EQ(frame.at("details").at("id"), id);
        const auto& snapshot = frame.at("snapshot");
        // Records without geometry have no anchors to check; the count after the loop makes sure
        // that not too many were skipped.
        if (!snapshot.contains("geometry")) continue;
        const auto& points = snapshot.at("geometry").at("points");
        for (std::size_t p = 0; p < points.size(); ++p) {
            const double error = anchorError(points[p].at("anchor"), surface);
            // One point in the whole history, the last of this record, is set off the surface on
            // purpose. It must miss by 0.0011, while the others may differ by no more than
            // rounding.
            const bool moved = index == standin::kPainRecordOneOff && p + 1 == points.size();
            if (moved) {
                EXPECT_NEAR(error, 0.0011, 1e-9) << id;
            } else {
                EXPECT_LE(error, 1e-9) << id << " point " << p;
            }
            ++anchors;
        }
    }
    // Without this count the test would pass even if no snapshot held any geometry.
    EXPECT_GT(anchors, 100u);

    // From here a request for the first record is answered with the third, so the reply's own ID
    // no longer matches the one asked for.
    standIn.answerPainFrameAs(standin::painRecordID(0), standin::painRecordID(2));
    const auto lying = nlohmann::json::parse(read(doctor, history + "?frame=" + standin::painRecordID(0)));
    EXPECT_EQ(lying.at("details").at("id"), standin::painRecordID(2));
}

}  // namespace
}  // namespace varnholt
