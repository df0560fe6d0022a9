/*
 * Checks the training journal in both directions: what report() and exportJournal produce, and
 * what importNotes takes from a file or refuses with an exception. Valid input comes from a
 * model's own export, often one over a second LabFolder so that its bookmark ids are foreign to
 * the model under test, and some of it is edited as JSON before it is written. The list, its
 * change signal, the section and the raw stored value are watched together, because an import has
 * to merge and save, or else leave all of them alone.
 */
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>

#include "lab_fixture.h"
#include "shell/journal_file.h"
#include "simulator/training_journal.h"

namespace varnholt {
namespace {

using test::addSelectedCard;
using test::LabFolder;

// A failed ASSERT returns from this helper alone: the failure is recorded, but the calling test
// runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison proves something only against
    // content that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of exactly `size` bytes without writing them (sparse).
void makeFileOfSize(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

// Throws on text that is not JSON, so an empty report fails the test here and not at a later
// lookup.
nlohmann::json parsed(const QByteArray& bytes) { return nlohmann::json::parse(bytes.toStdString()); }

// A journal exported by another model: a session and the given bookmark ids.
QByteArray journalWithBookmarks(LabFolder& other, const std::vector<std::string>& notes) {
    const auto model = other.start();
    for (const std::string& note : notes) model->addBookmark(QString::fromStdString(note));
    return model->report();
}

TEST(TrainingJournal, TheAttemptKeyIsWrittenOnlyWithAnActiveRehearsal) {
    LabFolder folder;
    const auto model = folder.start();
    // The key must be absent altogether; a null value would still count as contained.
    EXPECT_FALSE(parsed(model->report()).contains("attempt"));

    // The card is added and selected before the attempt starts, and its id is the one expected
    // back as caseID.
    const PatientRehearsal card = addSelectedCard(*model);
    model->startPatientAttempt();
    const nlohmann::json journal = parsed(model->report());
    ASSERT_TRUE(journal.contains("attempt"));
    EXPECT_EQ(journal["attempt"]["caseID"], card.id.text());
    EXPECT_EQ(journal["format"], "varnholt-training-0.1");
}

TEST(TrainingJournal, ImportingTheJustExportedFileAddsNothingButSavesAndOpensReview) {
    LabFolder folder;
    const auto model = folder.start();
    model->addBookmark("Отметка кадра");
    const QString path = folder.path("journal.json");
    ASSERT_TRUE(model->exportJournal(path));
    // With the stored list removed, a value found after the import can come only from the import's
    // own save.
    folder.preferences()->remove(QLatin1String(kVideoBookmarksKey));

    QSignalSpy changes(model.get(), &LabModel::bookmarksChanged);
    model->importNotes(path);
    EXPECT_EQ(model->bookmarks().size(), 1u);
    // No signal, since no bookmark was new, yet the list is still saved and the section still
    // changes.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(folder.stored(kVideoBookmarksKey).isEmpty());
    EXPECT_EQ(model->section(), LabSection::review);
}

TEST(TrainingJournal, ImportAppendsOnlyNewIdsInFileOrderAndKeepsTheSession) {
    LabFolder folder, other;
    const auto model = folder.start();
    model->addBookmark("Своя");
    model->contact("plan", Point3{0, 0, 0.055f});
    // Copies to compare with later: the file carries a session of its own, and the import must
    // take nothing but bookmarks from it.
    const TrainingSession session = model->session();
    const QString status = model->status();

    // The file holds one bookmark the model already has, then two new ones with one id.
    nlohmann::json file = parsed(journalWithBookmarks(other, {"Новая"}));
    nlohmann::json held = parsed(model->report())["bookmarks"][0];
    nlohmann::json fresh = file["bookmarks"][0];
    nlohmann::json twin = fresh;
    twin["text"] = "Двойник";
    // `held` has an id the model already holds and is skipped. `fresh` and `twin` share an id that
    // the model lacks, and both are added, giving 1 + 2 = 3. So ids are checked against the list
    // as it was before the import, not against each other within the file.
    file["bookmarks"] = nlohmann::json::array({held, fresh, twin});
    const QString path = folder.path("journal.json");
    writeFile(path, QByteArray::fromStdString(file.dump()));

    model->importNotes(path);
    ASSERT_EQ(model->bookmarks().size(), 3u);
    EXPECT_EQ(model->bookmarks()[0].text, "Своя");
    EXPECT_EQ(model->bookmarks()[1].text, "Новая");
    EXPECT_EQ(model->bookmarks()[2].text, "Двойник");
    EXPECT_EQ(model->session(), session);
    EXPECT_EQ(model->status(), status);
    // The merged list survives a restart.
    EXPECT_EQ(folder.start()->bookmarks().size(), 3u);
}

TEST(TrainingJournal, RefusedFilesLeaveTheModelAsItWas) {
    LabFolder folder, other;
    const QByteArray valid = journalWithBookmarks(other, {"Из файла"});
    // Parses the valid journal anew on each call, so the edits of one case do not carry over into
    // another.
    const auto edited = [&](const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json document = parsed(valid);
        edit(document);
        return QByteArray::fromStdString(document.dump(2));
    };
    struct RefusedCase {
        const char* name;
        std::function<void(const QString& path)> make;
        std::optional<TrainingJournalError::Reason> reason;  // nothing: a file error
    };
    const RefusedCase cases[] = {
        {"TooLarge", [](const QString& p) { makeFileOfSize(p, 20'000'000); }, TrainingJournalError::Reason::tooLarge},
        // One byte less passes the size test and is then refused as undecodable.
        {"JustBelowTheLimit", [](const QString& p) { makeFileOfSize(p, 19'999'999); },
         TrainingJournalError::Reason::undecodable},
        {"OtherVersion",
         [&](const QString& p) { writeFile(p, edited([](auto& d) { d["format"] = "varnholt-training-0.2"; })); },
         TrainingJournalError::Reason::wrongFormat},
        {"OtherCase",
         [&](const QString& p) { writeFile(p, edited([](auto& d) { d["format"] = "Varnholt-training-0.1"; })); },
         TrainingJournalError::Reason::wrongFormat},
        {"WithoutSession", [&](const QString& p) { writeFile(p, edited([](auto& d) { d.erase("session"); })); },
         TrainingJournalError::Reason::undecodable},
        {"NotJSON", [](const QString& p) { writeFile(p, "{\"format\": "); }, TrainingJournalError::Reason::undecodable},
        {"NumberOverflow",
         [&](const QString& p) {
             // A double cannot hold 1e400, so the number cannot be set through the JSON value. A
             // marker string is written instead and then replaced in the text, quotes included,
             // which leaves a bare 1e400.
             QByteArray text = edited([](auto& d) { d["bookmarks"][0]["seconds"] = "<seconds>"; });
             writeFile(p, text.replace("\"<seconds>\"", "1e400"));
         },
         TrainingJournalError::Reason::undecodable},
        {"Missing", [](const QString&) {}, std::nullopt},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases while the model is new, so a bookmark wrongly saved by
        // one case would turn up in the next.
        const auto model = folder.start();
        // A successful import moves to review, so starting elsewhere makes a wrong change of
        // section visible.
        model->setSection(LabSection::practice);
        const QString path = folder.path(QStringLiteral("refused.json"));
        // The Missing case creates nothing, and must not find the file left by the case before it.
        QFile::remove(path);
        c.make(path);
        QSignalSpy changes(model.get(), &LabModel::bookmarksChanged);
        try {
            model->importNotes(path);
            ADD_FAILURE() << "accepted";
        } catch (const TrainingJournalError& error) {
            // Errors in the content carry a reason and file errors have a type of their own, so
            // each handler also checks that the case expected its kind.
            ASSERT_TRUE(c.reason);
            EXPECT_EQ(error.reason, *c.reason);
        } catch (const JournalFileError&) {
            EXPECT_FALSE(c.reason);
        }
        EXPECT_TRUE(model->bookmarks().empty());
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(model->section(), LabSection::practice);
        EXPECT_TRUE(folder.stored(kVideoBookmarksKey).isEmpty());
    }
}

TEST(TrainingJournal, AFileWithoutAttemptIsAccepted) {
    LabFolder folder, other;
    nlohmann::json document = parsed(journalWithBookmarks(other, {"Из файла"}));
    document.erase("attempt");
    // The key is written with a null value, and the import must accept that as well.
    document["attempt"] = nullptr;
    const QString path = folder.path("journal.json");
    writeFile(path, QByteArray::fromStdString(document.dump()));
    const auto model = folder.start();
    model->importNotes(path);
    EXPECT_EQ(model->bookmarks().size(), 1u);
}

// A failed save says so on the status line and leaves whatever was there before: never
// an empty or partial journal.
TEST(TrainingJournal, AFailedExportIsReportedAndWritesNothing) {
    LabFolder folder;
    const auto model = folder.start();
    const QString existing = folder.path("journal.json");
    writeFile(existing, "previous journal");

    struct ExportCase {
        const char* name;
        QString path;
        // May be empty, and calling an empty std::function throws, hence the test before the call.
        std::function<void(LabModel&)> arrange;
    };
    // The order matters because the cases share one model. SessionCannotBeEncoded leaves a session
    // that no longer encodes, so if it came first, FolderMissing would fail for that reason and
    // not for its path.
    const ExportCase cases[] = {
        {"FolderMissing", folder.path("missing/journal.json"), {}},
        {"SessionCannotBeEncoded", existing,
         [](LabModel& m) {
             TrainingSession s = m.session();
             s.events.push_back(SessionEvent::make("plan", "Запись", true));
             // JSON has no way to write NaN, so this single event time makes the whole session
             // impossible to encode.
             s.events.back().time.sinceReferenceDate = std::numeric_limits<double>::quiet_NaN();
             m.setSession(s);
         }},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arrange) c.arrange(*model);
        model->setStatus("прежний текст");
        EXPECT_FALSE(model->exportJournal(c.path));
        EXPECT_TRUE(model->status().startsWith(QStringLiteral("Экспорт: "))) << model->status().toStdString();
        // Something must follow the prefix, whatever its wording, so that the user is told a
        // reason.
        EXPECT_GT(model->status().size(), QStringLiteral("Экспорт: ").size());
    }
    // Empty bytes are refused before they can replace the earlier journal, which the check of its
    // content below confirms.
    EXPECT_THROW(writeJournalFile(existing, QByteArray()), JournalFileError);
    EXPECT_FALSE(QFile::exists(folder.path("missing/journal.json")));
    EXPECT_EQ(readFile(existing), QByteArray("previous journal"));
    // Relies on the NaN event still being in the session: report() signals the failure by
    // returning no bytes.
    EXPECT_TRUE(model->report().isEmpty());
}

}  // namespace
}  // namespace varnholt
