// Checked downloads from the stand-in: the size and digest rules, the private folder that
// never stays behind, the move that never replaces a file, and what ends a download.
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "session_fixture.h"
#include "standin_demo.h"
#include "support/sha256_digest.h"

namespace varnholt::test {
namespace {

const std::string kContent = "DICM-series-bytes-of-a-case-file";

std::string casePath() {
    return "/doctor/cases/" + std::string(standin::kCaseID) + "/files/" + std::string(standin::kCaseFileZipID) + "/";
}

std::string digestOf(const std::string& bytes) { return sha256Digest(bytes.data(), bytes.size()); }

// A file that is missing or cannot be opened reads as an empty string, which no comparison here
// accepts as a match.
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CabinetDownloadTest : public CabinetSessionTest {
protected:
    // Googletest builds a new fixture for each test, so every test starts with an empty folder,
    // removed again when the fixture goes.
    QTemporaryDir folder;
    std::filesystem::path destination() const {
        return std::filesystem::path(folder.path().toStdString()) / "file.zip";
    }

    /// Nothing of the download's own is left in the folder.
    bool noPrivateFolder() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            if (entry.path().filename().string().starts_with(".private-")) return false;
        return true;
    }

    // A zero trickle, the default, sets no fault; it does not take back one set by an earlier
    // call.
    void serve(bool declareLength, std::chrono::milliseconds trickle = {}) {
        StandInFile file;
        file.bytes = kContent;
        file.declareLength = declareLength;
        standIn.setFile(casePath(), file);
        if (trickle.count() > 0) {
            StandInFault slow;
            slow.trickle = trickle;
            standIn.setFault("GET", casePath(), slow);
        }
    }
};

TEST_F(CabinetDownloadTest, ChecksSizeAndDigestAndLeavesNothingOnAFailure) {
    const int64_t size = static_cast<int64_t>(kContent.size());
    struct Case {
        const char* what;
        bool declareLength;
        std::optional<int64_t> bytes;
        std::optional<std::string> sha256;
        std::optional<SessionFailure> failure;
    };
    std::string upper = digestOf(kContent);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Without a digest, a declared length is needed to vouch for the body; with neither, the
    // result is integrity. In the mismatch row 33 bytes are expected and 32 declared. The last row
    // also disagrees with the declared 32, yet must give tooLarge, so the limit is judged before
    // the mismatch.
    const std::vector<Case> cases = {
        {"size and digest", true, size, digestOf(kContent), std::nullopt},
        {"digest alone, no declared length", false, std::nullopt, digestOf(kContent), std::nullopt},
        {"declared length alone", true, std::nullopt, std::nullopt, std::nullopt},
        {"declared length not the expected", true, size + 1, std::nullopt, SessionFailure::integrity},
        {"no length, no digest", false, std::nullopt, std::nullopt, SessionFailure::integrity},
        {"another digest", true, size, digestOf("other"), SessionFailure::integrity},
        {"digest in upper case", true, std::nullopt, upper, SessionFailure::integrity},
        {"size zero", true, 0, std::nullopt, SessionFailure::integrity},
        {"size above the limit", true, kCabinetDownloadLimit + 1, std::nullopt, SessionFailure::tooLarge},
    };
    connect(CabinetStandIn::doctor());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.declareLength);
        // A passing row leaves its file behind, and an existing destination is refused with
        // localStorage, which would hide the next row's result. Removing a file that is not there
        // is no error.
        std::filesystem::remove(destination());
        const auto done = download(casePath(), destination(), c.bytes, c.sha256);
        EXPECT_EQ(done.failure(), c.failure);
        EXPECT_TRUE(noPrivateFolder());
        if (c.failure) {
            EXPECT_FALSE(std::filesystem::exists(destination()));
        } else {
            ASSERT_TRUE(done.value);
            EXPECT_EQ(contentOf(destination()), kContent);
            struct stat info {};
            ASSERT_EQ(::stat(destination().c_str(), &info), 0);
            // The mask drops the file type bits and leaves the permissions: read and write for the
            // owner, nothing for group or others.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
    }
}

TEST_F(CabinetDownloadTest, ADeclaredLengthOtherThanExpectedFailsBeforeAnyFile) {
    connect(CabinetStandIn::doctor());
    // At one byte per 30 ms the 32 bytes take 960 ms, longer than the 800 ms allowed below, so a
    // download that waited for the whole body would miss the limit. The expected size is 31
    // against a declared 32.
    serve(true, std::chrono::milliseconds(30));
    const auto outcome =
        startDownload(casePath(), destination(), static_cast<int64_t>(kContent.size()) - 1, std::nullopt);
    // The body trickles for a second; the failure comes with the head, before any byte.
    ASSERT_TRUE(spinUntil([&] { return outcome->done; }, 800));
    EXPECT_EQ(outcome->failure(), SessionFailure::integrity);
    EXPECT_FALSE(std::filesystem::exists(destination()));
    EXPECT_TRUE(noPrivateFolder());
}

TEST_F(CabinetDownloadTest, KeepsAFileThatAppearedAtTheDestinationMeanwhile) {
    connect(CabinetStandIn::doctor());
    serve(true, std::chrono::milliseconds(15));
    const auto outcome = startDownload(casePath(), destination(), std::nullopt, digestOf(kContent));
    // Once the request has arrived, the check for an existing destination is already past, so the
    // file written next can only be met at the final move. The slowed body, about 480 ms, leaves
    // time to write it.
    ASSERT_TRUE(spinUntil([&] { return !requestsTo(casePath()).empty(); }));
    { std::ofstream(destination()) << "mine"; }
    ASSERT_TRUE(spinUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->failure(), SessionFailure::localStorage);
    EXPECT_EQ(contentOf(destination()), "mine");
    EXPECT_TRUE(noPrivateFolder());
}

TEST_F(CabinetDownloadTest, ANativeReadDuringADownloadEndsItCancelled) {
    connect(CabinetStandIn::doctor());
    serve(true, std::chrono::milliseconds(10));
    const auto outcome = startDownload(casePath(), destination(), std::nullopt, digestOf(kContent));
    ASSERT_TRUE(spinUntil([&] { return !requestsTo(casePath()).empty(); }));
    // The read itself must succeed; it is the running download that gives way, and it ends as
    // cancelled rather than with a failure.
    EXPECT_TRUE(get("/api/native/v1/doctor/patients/").value);
    ASSERT_TRUE(spinUntil([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->cancelled());
    EXPECT_FALSE(std::filesystem::exists(destination()));
    EXPECT_TRUE(noPrivateFolder());
}

TEST_F(CabinetDownloadTest, RefusesAnExistingDestinationAndAClearedSessionBeforeSending) {
    connect(CabinetStandIn::doctor());
    serve(true);
    { std::ofstream(destination()) << "mine"; }
    standIn.forgetRequests();
    EXPECT_EQ(download(casePath(), destination(), std::nullopt, digestOf(kContent)).failure(),
              SessionFailure::localStorage);
    EXPECT_EQ(contentOf(destination()), "mine");
    // With the file gone, the second refusal can only come from the cleared session.
    std::filesystem::remove(destination());
    EXPECT_TRUE(disconnect());
    // Clearing the log after the disconnect leaves only what the refused download sends, which
    // must be nothing.
    standIn.forgetRequests();
    EXPECT_EQ(download(casePath(), destination(), std::nullopt, digestOf(kContent)).failure(),
              SessionFailure::sessionExpired);
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CabinetDownloadTest, AnOwnFileMustBeListedInThisScope) {
    connect(CabinetStandIn::patient());
    const auto images = ownImages();
    ASSERT_TRUE(images.value);
    // front() on an empty list is undefined, so the test has to stop here if nothing was listed.
    ASSERT_FALSE(images.value->files.empty());
    const CabinetFile file = images.value->files.front();
    ASSERT_TRUE(download(file.path, destination(), file.bytes, file.sha256).value);
    // Removed so that the refusal below cannot be the one for an existing destination; the
    // arguments are the same as in the download that just succeeded.
    std::filesystem::remove(destination());
    // A native read withdraws what the listing handed out.
    ASSERT_TRUE(get("/api/native/v1/capabilities/").value);
    EXPECT_EQ(download(file.path, destination(), file.bytes, file.sha256).failure(), SessionFailure::accessDenied);
}

TEST_F(CabinetDownloadTest, AGalleryOnlyOwnFileReadsItsReceiptFirst) {
    // A full upload list of 100: the own imaging page is read too and adds the gallery's file.
    nlohmann::json uploads = nlohmann::json::parse(standin::uploadsReply(CabinetStandIn::patient().subject));
    const nlohmann::json model = uploads["uploads"][0];
    nlohmann::json full = uploads["uploads"];
    // Copies of the first upload fill the list to 100, each with its own id: index 0 gives one
    // ending in 000000000001. An id is 36 characters plus the terminator, which fits the 40-byte
    // buffer.
    for (int index = 0; full.size() < 100; ++index) {
        nlohmann::json upload = model;
        char id[40];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", index + 1);
        upload["upload_id"] = id;
        upload["receipt_id"] = id;
        full.push_back(upload);
    }
    uploads["uploads"] = full;
    standIn.setBody("GET", "/api/patient/uploads/", uploads.dump());
    connect(CabinetStandIn::patient());
    const auto images = ownImages();
    ASSERT_TRUE(images.value);
    const std::string galleryOnly = "/patient/files/" + std::string(standin::kOwnGalleryOnlyID) + "/";
    const auto listed = std::find_if(images.value->files.begin(), images.value->files.end(),
                                     [&](const CabinetFile& file) { return file.path == galleryOnly; });
    ASSERT_NE(listed, images.value->files.end());
    // The listing gives no digest for this file, which is why the download has to fetch the
    // receipt.
    EXPECT_FALSE(listed->sha256);
    // Forgets the listing's own requests, so the two counted below belong to the download alone.
    standIn.forgetRequests();
    ASSERT_TRUE(download(galleryOnly, destination(), std::nullopt, std::nullopt).value);
    const auto sent = standIn.requests();
    // Must stop the test on another count, because both entries are indexed next; their order
    // shows the receipt is read before the file.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/api/patient/uploads/" + std::string(standin::kOwnGalleryOnlyID) + "/");
    EXPECT_EQ(sent[1].target, galleryOnly);
    EXPECT_TRUE(noPrivateFolder());
}

}  // namespace
}  // namespace varnholt::test
