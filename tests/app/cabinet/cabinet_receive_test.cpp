// Receiving cabinet files with the DICOM viewer the shell binds: series and archives open
// in the imaging section under the local names "0", "1", …; a single PDF or photo is
// previewed, told by its content; the study the cabinet opened closes with the
// selection; no private folder stays behind a preview or a failure.
#include <gtest/gtest.h>

#include <QUuid>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "cabinet/cabinet_scenario.h"
#include "cabinet/exif_jpeg.h"
#include "cabinet/session_failure.h"
#include "demo_files.h"
#include "standin_demo.h"
#include "support/sha256.h"
#include "support/test_folder.h"
#include "workspace/dicom_scratch.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;
using test::spinUntil;

const QString kNothingFound =
    QStringLiteral("В выбранных файлах не найдены доступные снимки DICOM, PNG, JPEG или PDF.");

/// One file of a made-up own upload list: its name and content, or a file holding it.
struct OwnUpload {
    // Goes into the list as the file's name only; the served path is built from a fresh id, so
    // names may repeat or hold non-Latin letters.
    std::string name;
    std::string bytes;
    fs::path bodyFile;  ///< when set, the content (bytes then only feeds the digest)
};

// Looks one level deep and counts files and folders alike. A set makes comparisons independent of
// the order in which the directory is read.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
    return found;
}

// Adds to the scenario what these tests share: serving a made-up upload list, receiving files to
// the end, and finding scratch folders without an owner. Helpers that use ASSERT return early only
// from themselves, so a test goes on after such a failure.
class CabinetReceive : public test::CabinetScenario {
protected:
    DICOMWorkspace& dicom() const { return model->dicom(); }

    /// The scratch folder's job folders (the lock file aside).
    static std::set<std::string> scratchFolders() {
        std::set<std::string> found = names(DICOMScratch::shared().folder());
        // The lock file lives beside the job folders and would otherwise count as one of them.
        found.erase(".session");
        return found;
    }
    /// The job folders made since `before` that no study of the viewer owns.
    std::set<std::string> strayFolders(const std::set<std::string>& before) const {
        // A folder is stray when it is new since the snapshot and missing from the viewer's
        // temporary list. With "a" before, "a", "b" and "c" now, and "b" owned by the open study,
        // the answer is "c".
        std::set<std::string> stray;
        for (const std::string& name : scratchFolders()) {
            const bool owned = std::any_of(dicom().temporary().begin(), dicom().temporary().end(),
                                           [&](const fs::path& folder) { return folder.filename() == name; });
            if (!before.contains(name) && !owned) stray.insert(name);
        }
        return stray;
    }

    /// Serves `uploads` as the patient's own list and their files; answers their paths.
    std::vector<std::string> serveOwn(const std::vector<OwnUpload>& uploads, const StandInAccount& account) {
        nlohmann::json list = {{"schema", "ombrisk.patient-upload-list/v1"},
                               {"subject", account.subject},
                               {"uploads", nlohmann::json::array()}};
        std::vector<std::string> paths;
        for (const OwnUpload& upload : uploads) {
            // A new id for each upload gives each call new paths, so files served for an earlier
            // case cannot be picked up by a later one.
            const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            // Digest and size are taken from the bytes even when the content is served from a
            // file. Both must therefore hold the same content, or the download ends as an
            // integrity failure.
            list["uploads"].push_back({{"upload_id", id},
                                       {"receipt_id", id},
                                       {"state", "stored"},
                                       {"filename", upload.name},
                                       {"mime_type", "application/octet-stream"},
                                       {"sha256", sha256Hex(upload.bytes.data(), upload.bytes.size())},
                                       {"size_bytes", upload.bytes.size()}});
            paths.push_back("/patient/files/" + id + "/");
            StandInFile served;
            if (upload.bodyFile.empty())
                served.bytes = upload.bytes;
            else
                served.bodyFile = upload.bodyFile;
            standin.setFile(paths.back(), std::move(served));
        }
        // Replaces the account's whole upload list, so the gallery must be loaded again before the
        // new files are offered.
        standin.setBody("GET", "/api/patient/uploads/", list.dump());
        return paths;
    }

    /// Opens the own gallery and receives the files at `paths`; waits for the end.
    void receiveOwn(const std::vector<std::string>& paths) {
        // receive() takes only files that the cabinet currently offers, so the own gallery is
        // loaded first and the descriptors are looked up in it by path.
        cabinet().gallery(viewer(), false);
        ASSERT_TRUE(settled());
        std::vector<CabinetFile> files;
        for (const std::string& path : paths) files.push_back(offered(path));
        ASSERT_EQ(files.size(), paths.size());
        cabinet().receive(files, viewer());
        // Checked right after the call: if the job had not started, the wait below would succeed
        // at once and prove nothing.
        EXPECT_TRUE(cabinet().busy());
        ASSERT_TRUE(settled());
        // The cabinet and the viewer have separate busy states, and the viewer may still be
        // reading the folder once the cabinet's job is over.
        ASSERT_TRUE(spinUntil([&] { return !dicom().busy(); }));
    }

    /// The own demo files whose paths hold `ids`.
    std::vector<std::string> ownPaths(std::initializer_list<std::string_view> ids) const {
        std::vector<std::string> paths;
        // The path has the same form as the one serveOwn() builds, so both kinds of file can go
        // through receiveOwn().
        for (std::string_view id : ids) paths.push_back("/patient/files/" + std::string(id) + "/");
        return paths;
    }

    /// A study the user opens in the viewer by hand.
    void openOwnStudy(const fs::path& where) {
        // The folder is the caller's own, outside the scratch folder, and the study has its own
        // UIDs, so it cannot be mistaken for one the cabinet received.
        fs::create_directories(where);
        std::ofstream(where / "slice.dcm", std::ios::binary)
            << standin::demoCTSlice({.studyUID = "1.2.826.0.1.3680043.10.1085.77",
                                     .seriesUID = "1.2.826.0.1.3680043.10.1085.77.1",
                                     .instance = 1,
                                     .patientName = "Иванов^Пётр",
                                     .patientID = "77"});
        dicom().open({where});
        ASSERT_TRUE(spinUntil([&] { return !dicom().busy(); }));
        ASSERT_FALSE(dicom().series().empty());
    }
};

TEST_F(CabinetReceive, ASeriesAndAnArchiveOpenInTheImagingSectionUnderNumberedNames) {
    connectAs(CabinetStandIn::patient());
    model->setSection(LabSection::cabinet);
    // Starts from another section and another format, so that both switches made by the receipt
    // can be seen.
    model->setImagingFormat(QStringLiteral("nifti"));
    std::vector<QString> progress;
    // Records the text at each change, so the order of the steps is tested as well as the last
    // value; the final empty text marks the end of the receipt.
    QObject::connect(&cabinet(), &CabinetWorkspace::receivingChanged,
                     [&] { progress.push_back(cabinet().receiving()); });
    standin.forgetRequests();
    const std::vector<std::string> slices = ownPaths({standin::kOwnSliceIDs[0], standin::kOwnSliceIDs[1]});
    receiveOwn(slices);

    EXPECT_EQ(progress, (std::vector<QString>{QStringLiteral("Загрузка файла 1 из 2"),
                                              QStringLiteral("Загрузка файла 2 из 2"), QString()}));
    // Loading the gallery also makes requests, so only the file downloads are kept. Comparing them
    // as a list shows that each file was fetched once and in the order given.
    std::vector<std::string> downloads;
    for (const RecordedRequest& request : standin.requests())
        if (request.target.starts_with("/patient/files/")) downloads.push_back(request.target);
    EXPECT_EQ(downloads, slices);
    EXPECT_EQ(model->section(), LabSection::imaging);
    EXPECT_EQ(model->imagingFormat(), QStringLiteral("dicom"));
    ASSERT_EQ(dicom().series().size(), 1u);
    // Two files in one series: the slices were read together as a single study and not opened one
    // after the other.
    EXPECT_EQ(dicom().series()[0].documents.size(), 2u);
    ASSERT_EQ(dicom().temporary().size(), 1u);
    // A copy of the path, because the next receipt changes the viewer's list while this folder is
    // still to be checked.
    const fs::path received = dicom().temporary()[0];
    EXPECT_EQ(received.parent_path(), DICOMScratch::shared().folder());
    EXPECT_EQ(names(received), (std::set<std::string>{"0", "1"}));
    EXPECT_TRUE(cabinet().note().isEmpty());
    EXPECT_FALSE(cabinet().busy());

    // A second receipt while the first study is open: the viewer must take the new one and let go
    // of the old folder.
    receiveOwn(ownPaths({standin::kOwnZipID}));
    EXPECT_FALSE(dicom().series().empty());
    // The archive is unpacked beside the folder it came in.
    const auto& owned = dicom().temporary();
    // The viewer may own several folders now, so any one holding just the archive under its local
    // name "0" will do.
    EXPECT_TRUE(std::any_of(owned.begin(), owned.end(), [](const fs::path& folder) {
        return folder.parent_path() == DICOMScratch::shared().folder() && names(folder) == std::set<std::string>{"0"};
    }));
    // The removal may finish after the viewer has stopped being busy, so it is waited for.
    EXPECT_TRUE(spinUntil([&] { return !fs::exists(received); })) << "the earlier study's folder went with it";
    EXPECT_EQ(model->section(), LabSection::imaging);
}

// Goes through three ways a received study can meet a change of selection, on one model. The study
// is tied to the cabinet by its generation: it closes when the cabinet disconnects or another
// entry is chosen, but once the user has opened a study by hand the generation is a different one
// and the cabinet leaves it alone.
TEST_F(CabinetReceive, TheCabinetsStudyClosesWithItsSelectionUnlessTheUserOpenedAnotherSince) {
    const StandInAccount& account = CabinetStandIn::patientDoctor();
    const std::vector<std::string> slices = ownPaths({standin::kOwnSliceIDs[0]});
    // Built by hand, as this account lands on its own gallery and no list has been loaded to take
    // the entry from.
    const CabinetEntry assigned{std::string(standin::kCaseID), CabinetKind::patients, "Случай", "", std::nullopt};
    const TestFolder own(currentTestName());

    // Disconnecting closes it at once, while the revocation still runs.
    connectAs(account);
    receiveOwn(slices);
    ASSERT_FALSE(dicom().series().empty());
    // The generation identifies the open study; a changed value shows that it was closed or
    // replaced, even if the series list alone would look the same.
    const QUuid opened = dicom().studyGeneration();
    const fs::path received = dicom().temporary().at(0);
    cabinet().end(viewer());
    // Nothing is waited for between end() and these checks, so the study must close within the
    // call itself.
    EXPECT_NE(dicom().studyGeneration(), opened);
    EXPECT_TRUE(dicom().series().empty());
    EXPECT_EQ(dicom().status(), QStringLiteral("Исследование закрыто"));
    EXPECT_TRUE(spinUntil([&] { return !fs::exists(received); }));

    // Choosing another entry closes it.
    connectAs(account);
    receiveOwn(slices);
    ASSERT_FALSE(dicom().series().empty());
    cabinet().choose(assigned, viewer());
    // Already closed before the chosen entry's detail has loaded; the wait below lets that job
    // finish, so that the next receipt starts from an idle cabinet.
    EXPECT_TRUE(dicom().series().empty());
    ASSERT_TRUE(settled());

    // A study the user opened meanwhile stays.
    receiveOwn(slices);
    ASSERT_FALSE(dicom().series().empty());
    // Replaces the received study in the viewer, after which the cabinet no longer has one of its
    // own to close.
    openOwnStudy(own / "study");
    const QUuid users = dicom().studyGeneration();
    cabinet().choose(assigned, viewer());
    EXPECT_EQ(dicom().studyGeneration(), users);
    EXPECT_FALSE(dicom().series().empty());
    ASSERT_TRUE(settled());
    // Disconnecting must respect the user's study just as choosing an entry did.
    cabinet().end(viewer());
    EXPECT_EQ(dicom().studyGeneration(), users);
}

// The limit is inclusive: 64,000,000 bytes are previewed and one byte more is refused. The refusal
// shows a sentence and drops the gallery but keeps the account connected, and neither case leaves
// a folder or opens a study.
TEST_F(CabinetReceive, ASinglePDFPreviewsUpToItsSizeLimit) {
    const StandInAccount& account = CabinetStandIn::patient();
    const TestFolder files(currentTestName());
    const struct {
        std::int64_t size;
        bool previewed;
    } cases[] = {{64'000'000, true}, {64'000'001, false}};
    connectAs(account);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // A sparse file on disk; the same bytes in memory for the listed digest.
        std::string bytes(static_cast<std::size_t>(c.size), '\0');
        bytes.replace(0, 5, "%PDF-");
        const fs::path sparse = files / ("document-" + std::to_string(c.size));
        std::ofstream(sparse, std::ios::binary) << "%PDF-";
        // Extends the five written bytes to the full size without writing the rest.
        fs::resize_file(sparse, static_cast<std::uintmax_t>(c.size));
        const auto paths = serveOwn({{"Выписка.pdf", bytes, sparse}}, account);
        // Taken before the receipt, so folders left from elsewhere do not count against this case.
        const std::set<std::string> before = scratchFolders();
        receiveOwn(paths);
        EXPECT_EQ(cabinet().pdf().has_value(), c.previewed);
        if (c.previewed) {
            EXPECT_EQ(cabinet().pdf()->size(), c.size);
            EXPECT_TRUE(cabinet().pdf()->startsWith("%PDF-"));
            EXPECT_TRUE(cabinet().note().isEmpty());
            EXPECT_TRUE(cabinet().personal());
        } else {
            EXPECT_EQ(cabinet().note(), QString::fromUtf8(sessionFailureText(SessionFailure::tooLarge)));
            EXPECT_TRUE(cabinet().connected());
            EXPECT_FALSE(cabinet().images());
        }
        EXPECT_TRUE(strayFolders(before).empty());
        EXPECT_TRUE(dicom().series().empty());
    }
}

// Each case gives a file a name that may mislead and checks where its content leads: to the
// viewer, to a photo preview, to the sentence that nothing was found, or to a failure. A DICOM
// slice called .png still opens as a series, and two bytes called .dcm do not.
TEST_F(CabinetReceive, TheContentNotTheNameDecidesWhatASingleFileBecomes) {
    const StandInAccount& account = CabinetStandIn::patient();
    const std::string dicomSlice = standin::demoCTSlice({.studyUID = "1.2.826.0.1.3680043.10.1085.88",
                                                         .seriesUID = "1.2.826.0.1.3680043.10.1085.88.1",
                                                         .instance = 1,
                                                         .patientName = "Петрова^Анна",
                                                         .patientID = "88"});
    enum class Outcome { viewer, photo, nothingFound, failure };
    const struct {
        const char* what;
        OwnUpload upload;
        Outcome outcome;
    } cases[] = {
        {"DICOM named as a picture", {"снимок.png", dicomSlice, {}}, Outcome::viewer},
        {"a JPEG turned by its EXIF block",
         {"фото.jpg", test::jpegWithOrientation(test::halvedPicture(40, 20), 6), {}},
         Outcome::photo},
        {"two bytes", {"обрывок.dcm", "AB", {}}, Outcome::nothingFound},
        {"a JPEG that does not decode", {"битое.jpg", "\xFF\xD8\xFF\xE0 no picture", {}}, Outcome::failure},
    };
    connectAs(account);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The viewer case moves the model to the imaging section, so each round goes back;
        // otherwise the later checks that the section stayed would fail.
        model->setSection(LabSection::cabinet);
        const auto paths = serveOwn({c.upload}, account);
        const std::set<std::string> before = scratchFolders();
        receiveOwn(paths);
        EXPECT_FALSE(cabinet().pdf());
        // Checked for each case, so a photo left from an earlier round would show up in the rounds
        // after it.
        EXPECT_EQ(cabinet().preview().has_value(), c.outcome == Outcome::photo);
        switch (c.outcome) {
            case Outcome::viewer:
                EXPECT_EQ(model->section(), LabSection::imaging);
                EXPECT_EQ(dicom().series().size(), 1u);
                EXPECT_TRUE(cabinet().note().isEmpty());
                break;
            case Outcome::photo:
                // The 40 × 20 picture carries orientation 6, a quarter turn, so its upright
                // preview is 20 × 40 with red on top.
                EXPECT_EQ(cabinet().preview()->size(), QSize(20, 40));
                EXPECT_TRUE(test::redAboveBlue(*cabinet().preview()));
                EXPECT_EQ(model->section(), LabSection::cabinet);
                EXPECT_TRUE(strayFolders(before).empty());
                break;
            case Outcome::nothingFound:
                EXPECT_EQ(cabinet().note(), kNothingFound);
                EXPECT_EQ(model->section(), LabSection::cabinet);
                // This file did reach the viewer, which found nothing in it, so the folder may go
                // a little later and is polled for.
                EXPECT_TRUE(spinUntil([&] { return strayFolders(before).empty(); }));
                break;
            case Outcome::failure:
                EXPECT_EQ(cabinet().note(), QString::fromUtf8(sessionFailureText(SessionFailure::invalidResponse)));
                EXPECT_TRUE(strayFolders(before).empty());
                break;
        }
    }
}

// The first file arrives intact and the second does not, so the folder already holds a good file
// when the receipt fails. The whole receipt must be undone: no folder, no progress text and no
// partial study.
TEST_F(CabinetReceive, AFailedDownloadLeavesNoFolderAndShowsItsSentence) {
    const StandInAccount& account = CabinetStandIn::patient();
    connectAs(account);
    const auto paths = serveOwn({{"a.dcm", "first", {}}, {"b.dcm", "second", {}}}, account);
    // The second file is served with other content than its listed digest.
    StandInFile other;
    // As long as "second", so the size still agrees with the list and only the digest can tell the
    // difference.
    other.bytes = "SECOND";
    standin.setFile(paths[1], std::move(other));
    const std::set<std::string> before = scratchFolders();
    receiveOwn(paths);
    EXPECT_EQ(cabinet().note(), QString::fromUtf8(sessionFailureText(SessionFailure::integrity)));
    EXPECT_TRUE(strayFolders(before).empty());
    EXPECT_TRUE(cabinet().receiving().isEmpty());
    EXPECT_TRUE(dicom().series().empty());
}

// A receipt is refused as a whole before it starts: when the list is empty, when one file is not
// exactly as offered, or when the viewer is busy. The refusal is silent, with no job and no
// request.
TEST_F(CabinetReceive, NothingHappensWithoutOfferedFilesOrAnIdleViewer) {
    connectAs(CabinetStandIn::doctor());
    open(CabinetKind::charts, standin::kChartID);
    cabinet().gallery(viewer(), true);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(cabinet().images());
    ASSERT_FALSE(cabinet().images()->files.empty());
    const CabinetFile file = cabinet().images()->files.front();
    // Each copy differs from the offered file in one field while its path stays the same, so
    // matching by path alone would wrongly accept it.
    CabinetFile altered = file;
    altered.sha256 = std::string(64, 'a');
    CabinetFile renamed = file;
    renamed.name = "другое.dcm";

    const struct {
        const char* what;
        std::vector<CabinetFile> files;
        bool viewerBusy;
    } cases[] = {
        {"no files", {}, false},
        {"a file with another digest", {altered}, false},
        {"a file with another name", {renamed}, false},
        {"an offered file beside one that is not", {file, altered}, false},
        {"a busy viewer", {file}, true},
    };
    standin.forgetRequests();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set through the seam, since a real job might end before the call below and leave the
        // viewer idle.
        DICOMWorkspaceTestSeam::setBusy(dicom(), c.viewerBusy);
        cabinet().receive(c.files, viewer());
        EXPECT_FALSE(cabinet().busy());
        // Reset at once, so that the busy state does not become the reason for a refusal in
        // another case.
        DICOMWorkspaceTestSeam::setBusy(dicom(), false);
    }
    // The absence of a request cannot be waited for by a condition, so late work gets time to show
    // itself before the check.
    test::settle();
    EXPECT_TRUE(standin.requests().empty());
}

}  // namespace
}  // namespace varnholt
