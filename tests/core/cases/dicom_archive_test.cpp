// Sealed study archives: exact file sizes, byte-exact restores, folder and file modes,
// limits checked before anything is made, files past the size limit, the identity check,
// moved, swapped, cut and lengthened archive files, and cancellation.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cases/dicom_archive.h"
#include "cases/sealed_box.h"
#include "cases/vault_error.h"
#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// Thirty-two equal bytes; the tests for refused keys shorten or lengthen it by one.
const std::string kVaultKey(32, '\x5a');

// A fixed seed gives the same bytes on each run, and a different seed per file keeps contents
// distinct, so a mix-up between files shows. Each byte is the low eight bits of one draw.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// on the next line. Writing by length keeps zero bytes.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// lstat reports on a link itself instead of its target. The mask drops the file type but keeps the
// setuid, setgid and sticky bits, so a comparison with 0700 rules those out too.
unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

template <class Call>
void expectVaultError(VaultError::Case expected, Call call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.which(), expected);
    }
}

// The case is compared as well, so a CryptoError about size does not count as failed
// authentication.
template <class Call>
void expectAuthenticationError(Call call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const CryptoError& error) {
        EXPECT_EQ(error.which(), CryptoError::authentication);
    }
}

/// A study of source files in `sources`, an archive root "studies" and a header reader
/// that gives each document's loaded tags unless a test changed what the file holds now.
class DICOMArchiveTest : public testing::Test {
protected:
    // The root has to exist before sealing, which adds one folder per attachment to it. The
    // destination is left out on purpose: restore makes it and throws if it is already there.
    DICOMArchiveTest() { fs::create_directory(root()); }

    fs::path root() const { return folder_ / "studies"; }
    fs::path destination() const { return folder_ / "restored"; }

    /// Source files of these contents, with the tags of one study and one patient.
    void makeStudy(const std::vector<std::string>& contents) {
        // Some tests call this once per loop round; the source files are then overwritten under
        // the same names. headersNow_ and progress_ are not reset here.
        documents_.clear();
        for (std::size_t index = 0; index < contents.size(); ++index) {
            const fs::path path = folder_ / ("source-" + std::to_string(index));
            writeFile(path, contents[index]);
            DICOMDocument document;
            document.path = path;
            // In DICOM these are the study instance UID, patient ID, patient name and SOP instance
            // UID. The last one ends in the file's index, so file 2 has 1.2.840.1.1.2 and each
            // file can be told from its neighbours.
            document.tags = {{"0020000d", "1.2.840.1"},
                             {"00100020", "PID-1"},
                             {"00100010", "Иванов^Иван"},
                             {"00080018", "1.2.840.1.1." + std::to_string(index)}};
            documents_.push_back(document);
        }
        attachment_ = DICOMAttachment::make(caseID_, "МРТ", static_cast<int64_t>(contents.size()), "1.2.840.1", "PID-1",
                                            std::nullopt);
        contents_ = contents;
    }

    DICOMArchive::HeaderReader reader() {
        // The lookup happens at each call, so a change to headersNow_ made after reader() still
        // counts. An entry replaces the whole tag set instead of merging with it. The lambda holds
        // this and must not outlive the fixture.
        return [this](const DICOMDocument& document) {
            const auto changed = headersNow_.find(document.path);
            return changed == headersNow_.end() ? document.tags : changed->second;
        };
    }

    void seal(std::stop_token stop = {}) {
        DICOMArchive::seal(
            attachment_, documents_, root(), kVaultKey, [this](int64_t done) { progress_.push_back(done); }, stop,
            reader());
    }
    // Takes the attachment as an argument, unlike seal(), so that a test can try one whose id,
    // case or count differs from what was sealed.
    void restore(const DICOMAttachment& attachment, std::string_view key = kVaultKey) {
        DICOMArchive::restore(attachment, root(), destination(), key, {}, {});
    }
    fs::path archive(int64_t index) const { return root() / attachment_.id.text() / (std::to_string(index) + ".aes"); }

    TestFolder folder_{currentTestName()};
    UUID caseID_ = UUID::random();
    std::vector<DICOMDocument> documents_;
    std::vector<std::string> contents_;
    DICOMAttachment attachment_;
    std::map<fs::path, DICOMTags> headersNow_;
    std::vector<int64_t> progress_;
};

TEST_F(DICOMArchiveTest, SealsChunksOfFourMebibytesAndRestoresByteForByte) {
    // One byte, exactly one full chunk, and one byte more than a full chunk.
    makeStudy({randomBytes(1, 1), randomBytes(4'194'304, 2), randomBytes(4'194'305, 3)});
    seal();
    // Progress counts finished files, not bytes or chunks.
    EXPECT_EQ(progress_, (std::vector<int64_t>{1, 2, 3}));
    const fs::path folder = root() / attachment_.id.text();
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    EXPECT_EQ(fs::file_size(archive(0)), 4u + 1 + 28);
    // 4 bytes of length, 4,194,304 of content and 28 for a single chunk. A size that is an exact
    // multiple is not followed by an empty chunk, which would add another 28.
    EXPECT_EQ(fs::file_size(archive(1)), 4'194'336u);
    EXPECT_EQ(fs::file_size(archive(2)), 4u + 4'194'305 + 2 * 28);
    EXPECT_EQ(mode(archive(2)), 0600u);
    // The length is little-endian: 4,194,304 is 0x00400000. The explicit 4 is needed because the
    // literal starts with a zero byte and would otherwise become an empty string.
    EXPECT_EQ(readBytes(archive(1)).substr(0, 4), std::string("\x00\x00\x40\x00", 4));

    restore(attachment_);
    EXPECT_EQ(mode(destination()), 0700u);
    for (int index = 0; index < 3; ++index) {
        const fs::path restored = destination() / (std::to_string(index) + ".dcm");
        EXPECT_EQ(mode(restored), 0600u);
        // EXPECT_TRUE instead of EXPECT_EQ, so that a mismatch does not print megabytes of bytes.
        EXPECT_TRUE(readBytes(restored) == contents_[index]) << index;
    }
}

TEST_F(DICOMArchiveTest, RefusesKeyCountAndStudyBeforeAnyFolderExists) {
    makeStudy({"a", "b"});
    const DICOMAttachment valid = attachment_;
    // Counts just outside the range of 1 to 50,000, and a negative one. Nothing has been sealed at
    // this point, so restore has to refuse the count before it looks for archive files.
    for (const int64_t count : {int64_t{0}, int64_t{50'001}, int64_t{-1}}) {
        attachment_.count = count;
        expectVaultError(VaultError::invalidData, [&] { seal(); });
        expectVaultError(VaultError::invalidData, [&] { restore(attachment_); });
    }
    attachment_ = valid;
    attachment_.count = 3;  // two documents
    expectVaultError(VaultError::invalidData, [&] { seal(); });
    attachment_ = valid;
    attachment_.studyUID.clear();
    expectVaultError(VaultError::invalidData, [&] { seal(); });
    attachment_ = valid;
    // Called directly because the fixture's seal() is tied to the full key.
    expectVaultError(VaultError::invalidData, [&] {
        DICOMArchive::seal(attachment_, documents_, root(), kVaultKey.substr(1), {}, {}, reader());
    });
    expectVaultError(VaultError::invalidData, [&] { restore(attachment_, kVaultKey + "x"); });
    EXPECT_TRUE(fs::is_empty(root()));
    EXPECT_FALSE(fs::exists(destination()));

    // The largest permitted count is tried through key derivation, which needs no 50,000 source
    // files.
    attachment_.count = 50'000;
    EXPECT_EQ(DICOMArchive::archiveKey(kVaultKey, attachment_).size(), 32u);
}

TEST_F(DICOMArchiveTest, EmptyOrOversizedSourceFilesAreRefusedAndTheFolderRemoved) {
    for (const uint64_t size : {uint64_t{0}, uint64_t{1'024'000'001}}) {
        // The bad file comes second, so an archive file for the first may already have been
        // written; nothing of it may remain.
        makeStudy({"first", ""});
        // truncate sets the size without writing the content, so a file one byte over the limit of
        // 1,024,000,000 takes almost no disk space.
        ASSERT_EQ(::truncate(documents_[1].path.c_str(), static_cast<off_t>(size)), 0);  // sparse
        expectVaultError(VaultError::invalidData, [&] { seal(); });
        EXPECT_TRUE(fs::is_empty(root())) << size;
    }
}

TEST_F(DICOMArchiveTest, SealingTheSameAttachmentTwiceLeavesTheFirstArchive) {
    makeStudy({"abc"});
    seal();
    const std::string first = readBytes(archive(0));
    // The attachment's folder already exists, and that stops the second call. Cleanup after a
    // failure must cover only a folder the same call made, or this would delete the first archive.
    EXPECT_THROW(seal(), fs::filesystem_error);
    EXPECT_EQ(readBytes(archive(0)), first);
}

struct IdentityCase {
    const char* name;
    std::size_t file;  ///< the file whose header changed since it was loaded
    DICOMTags now;     ///< its header as read again
};

TEST_F(DICOMArchiveTest, AFileThatNoLongerBelongsToTheStudyStopsSealing) {
    // Must equal what makeStudy gives file 2, so that rows built with one tag changed or removed
    // fail for that tag alone. With another instance UID here they would all fail for the wrong
    // reason.
    const DICOMTags same = {
        {"0020000d", "1.2.840.1"}, {"00100020", "PID-1"}, {"00100010", "Иванов^Иван"}, {"00080018", "1.2.840.1.1.2"}};
    auto without = [&](const char* key) {
        DICOMTags tags = same;
        tags.erase(key);
        return tags;
    };
    auto with = [&](const char* key, const char* value) {
        DICOMTags tags = same;
        tags[key] = value;
        return tags;
    };
    const IdentityCase cases[] = {
        {"no attributes", 2, {}},
        {"other study", 2, with("0020000d", "1.2.840.9")},
        {"no study", 2, without("0020000d")},
        {"other patient id", 2, with("00100020", "PID-2")},
        {"no patient id", 2, without("00100020")},
        {"other patient name", 2, with("00100010", "Петров^Пётр")},
        {"no patient name", 2, without("00100010")},
        {"replaced file", 2, with("00080018", "1.2.840.1.1.9")},
        {"no instance uid", 2, without("00080018")},
    };
    for (const IdentityCase& row : cases) {
        makeStudy({"one", "two", "three"});
        // Assigning the whole map also drops the change of the previous row. The changed file is
        // the last of three, so the empty root checked below covers the two before it as well.
        headersNow_ = {{documents_[row.file].path, row.now}};
        try {
            seal();
            ADD_FAILURE() << row.name;
        } catch (const DICOMError& error) {
            EXPECT_EQ(error.what(), kArchiveIdentityMessage) << row.name;
        }
        EXPECT_TRUE(fs::is_empty(root())) << row.name;
    }
}

TEST_F(DICOMArchiveTest, FilesWithoutPatientIDSealOnlyForAnEmptySourcePatientID) {
    makeStudy({"one", "two"});
    // The tag is gone from the loaded documents too, so loaded and reread headers agree. What
    // refuses the first sealing is the attachment's own "PID-1".
    for (DICOMDocument& document : documents_) document.tags.erase("00100020");
    EXPECT_THROW(seal(), DICOMError);
    attachment_.sourcePatientID.clear();
    // Works under the same attachment id only because the refused call above left no folder
    // behind.
    seal();
    restore(attachment_);
    EXPECT_EQ(readBytes(destination() / "1.dcm"), "two");
}

TEST_F(DICOMArchiveTest, SwappedOrMovedArchiveFilesFailAuthentication) {
    // Both files have 100 bytes, so a swap cannot be noticed by length and has to fail at the tag.
    makeStudy({randomBytes(100, 4), randomBytes(100, 5)});
    seal();
    const fs::path spare = folder_ / "spare";
    auto swapFiles = [&] {
        fs::rename(archive(0), spare);
        fs::rename(archive(1), archive(0));
        fs::rename(spare, archive(1));
    };
    swapFiles();
    expectAuthenticationError([&] { restore(attachment_); });
    EXPECT_FALSE(fs::exists(destination()));

    DICOMAttachment other = attachment_;
    other.id = UUID::random();
    fs::copy(root() / attachment_.id.text(), root() / other.id.text());
    swapFiles();  // back in place for the original
    expectAuthenticationError([&] { restore(other); });
    EXPECT_FALSE(fs::exists(destination()));

    // The id is unchanged, so restore finds the right files in the right order; the case id alone
    // differs, which shows that authentication depends on it.
    DICOMAttachment otherCase = attachment_;
    otherCase.caseID = UUID::random();
    expectAuthenticationError([&] { restore(otherCase); });
    expectAuthenticationError([&] { restore(attachment_, std::string(32, 'k')); });
    // The original attachment and key still restore, so the refusals above did not come from
    // damaged files.
    restore(attachment_);
    EXPECT_EQ(readBytes(destination() / "0.dcm"), contents_[0]);
}

TEST_F(DICOMArchiveTest, BytesAfterTheLastChunkOrMissingBytesAreInvalidData) {
    // Two chunks, of 4,194,304 and 805,696 bytes.
    makeStudy({randomBytes(5'000'000, 6)});
    seal();
    const std::string sealed = readBytes(archive(0));
    const std::string shortLength = std::string("\x00\x00\x00\x00", 4) + sealed.substr(4);
    // 0x3d090001 in little-endian order, one above the size limit. The row before it declares a
    // length of zero, the other end of the range.
    const std::string hugeLength = std::string("\x01\x00\x09\x3d", 4) + sealed.substr(4);  // 1 024 000 001
    for (const std::string& damaged :
         {sealed + "x", sealed.substr(0, sealed.size() - 1), sealed.substr(0, 3), shortLength, hugeLength}) {
        fs::remove(archive(0));
        writeFile(archive(0), damaged);
        expectVaultError(VaultError::invalidData, [&] { restore(attachment_); });
        EXPECT_FALSE(fs::exists(destination())) << damaged.size();
    }
}

TEST_F(DICOMArchiveTest, AChangedByteInAnyPartOfAChunkFailsAuthentication) {
    makeStudy({randomBytes(4'194'400, 7)});
    seal();
    const std::string sealed = readBytes(archive(0));
    // Offset 4 is the first byte after the length, and 20 lies further into the first chunk. The
    // second chunk has 96 bytes of content and 28 more, 124 in all, so size - 120 is four bytes
    // into it and size - 1 ends it. A fault there must also remove what the valid first chunk
    // produced.
    for (const std::size_t at : {std::size_t{4}, std::size_t{20}, sealed.size() - 120, sealed.size() - 1}) {
        std::string damaged = sealed;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x80);
        fs::remove(archive(0));
        writeFile(archive(0), damaged);
        expectAuthenticationError([&] { restore(attachment_); });
        EXPECT_FALSE(fs::exists(destination())) << at;
    }
}

TEST_F(DICOMArchiveTest, RestoringIntoAnExistingFolderLeavesItAsItWas) {
    makeStudy({"abc"});
    seal();
    fs::create_directory(destination());
    writeFile(destination() / "mine", "kept");
    // The same rule as for sealing: a call that did not make the folder must not clean it up.
    EXPECT_THROW(restore(attachment_), fs::filesystem_error);
    EXPECT_EQ(readBytes(destination() / "mine"), "kept");
}

TEST_F(DICOMArchiveTest, CancellingDuringTheLastFileRemovesTheWholeFolder) {
    makeStudy({randomBytes(10, 8), randomBytes(10, 9), randomBytes(5'000'000, 10)});
    std::stop_source stop;
    const DICOMArchive::HeaderReader plain = reader();
    // The header reader serves as a hook into a running seal: it asks for the stop when the last
    // document's header is read, then answers as usual.
    const DICOMArchive::HeaderReader stopAtLast = [&](const DICOMDocument& document) {
        if (document.path == documents_.back().path) stop.request_stop();
        return plain(document);
    };
    EXPECT_THROW(DICOMArchive::seal(attachment_, documents_, root(), kVaultKey, {}, stop.get_token(), stopAtLast),
                 Cancelled);
    EXPECT_TRUE(fs::is_empty(root()));

    // Sealing the same attachment again succeeds because cancellation removed its folder.
    seal();
    std::stop_source stopRestore;
    EXPECT_THROW(DICOMArchive::restore(
                     attachment_, root(), destination(), kVaultKey,
                     [&](int64_t done) {
                         // The stop arrives with the report of the last file, so restore has to
                         // look at the token once more after that report, or it would finish
                         // normally and leave the folder.
                         if (done == 3) stopRestore.request_stop();
                     },
                     stopRestore.get_token()),
                 Cancelled);
    EXPECT_FALSE(fs::exists(destination()));
}

}  // namespace

}  // namespace varnholt
