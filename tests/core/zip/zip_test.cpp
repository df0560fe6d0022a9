// Unpacking archives written by real tools and by hand: every byte must come out as
// it went in, into a new private folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "dicom/dicom_error.h"
#include "zip/dicom_zip.h"
#include "zip/zip_archive_file.h"
#include "zip/zip_name.h"
#include "support/cancelled.h"
#include "support/test_folder.h"
#include "zip_test_archives.h"

namespace varnholt {

namespace {

using namespace zip_test;

// Runs DICOMZIP::extract and the functions around it on small archives and checks the resulting
// folder tree, the file modes or the error text. Archives come from two places: Python scripts
// started by runPython, which also fill a folder with the expected result, and byte strings
// assembled by build, whose Entry fields let a test write unusual headers. The ZipTest fixture
// gives both kinds their scratch paths, and tree turns a folder into a map, so one comparison
// catches missing, extra and altered files. messageOf turns a DICOMError into its text for the
// refusal tests, while the ZipNameTest cases call the name functions directly and touch no files.
std::string messageOf(const fs::path& archive, const fs::path& destination, std::stop_token stop = {}) {
    try {
        DICOMZIP::extract(archive, destination, stop);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "no error";
}

class ZipTest : public ::testing::Test {
protected:
    // Unpacks archive and expects exactly the tree of expected.
    void expectUnpacksTo(const fs::path& expected) {
        // The fatal assertion leaves only this helper. It is there because tree throws when the
        // destination does not exist, which would hide the real failure. The expected result is a
        // list holding just the destination itself.
        ASSERT_EQ(DICOMZIP::extract(archive, destination), std::vector<fs::path>{destination});
        EXPECT_EQ(tree(destination), tree(expected));
    }

    // Must stay the first member, because archive and destination are initialised from it in
    // declaration order. The running test's name keeps the scratch folders of different tests
    // apart; for a parameterised test that name contains a slash before the case's description.
    TestFolder folder{"zip-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    fs::path archive = folder / "archive.zip";
    // Left uncreated on purpose: extract refuses a destination that already exists.
    fs::path destination = folder / "unpacked";
};

struct ToolCase {
    const char* description;
    const char* python;
};

// GoogleTest finds this by argument-dependent lookup and prints the description for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.description; }

class ZipToolArchiveTest : public ZipTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ZipToolArchiveTest, UnpacksEveryByte) {
    runPython(GetParam().python, archive, folder / "expected");
    EXPECT_TRUE(DICOMZIP::isZIP(archive));
    expectUnpacksTo(folder / "expected");
}

// Each body is appended to the prologue in runPython. content draws from one generator with a
// fixed seed, so the bytes repeat from run to run but depend on the order of the calls. The Python
// asserts prove that the archive really has the feature under test: bytes 6 and 7 of the file are
// the flags of the first local header, where 0x08 means a data descriptor in byte 6 and a UTF-8
// name in byte 7. The last case lengthens a varied prefix until 1000000 bytes deflate to exactly
// 1000.
const ToolCase toolCases[] = {
    {"store_deflate_comments_modes", R"(
with zipfile.ZipFile(out, 'w') as z:
    z.comment = b'archive comment'
    for name, method, mode in [('a.dcm', zipfile.ZIP_STORED, 0o100644),
                               ('Study/Series/b.dcm', zipfile.ZIP_DEFLATED, 0o100600),
                               ('Study/no-mode.dcm', zipfile.ZIP_DEFLATED, None),
                               ('Study/empty.dcm', zipfile.ZIP_STORED, 0o100644),
                               ('Study/zeros.dcm', zipfile.ZIP_DEFLATED, 0o100644)]:
        data = b'' if 'empty' in name else bytes(200000) if 'zeros' in name else content(70000)
        info = zipfile.ZipInfo(name)
        info.compress_type = method
        info.external_attr = 0 if mode is None else mode << 16
        info.comment = b'entry comment'
        z.writestr(info, data)
        expect(name, data)
    folder = zipfile.ZipInfo('Study/Empty/')
    folder.external_attr = (0o40755 << 16) | 0x10
    z.writestr(folder, b'')
    expect_folder('Study/Empty')
)"},
    {"data_descriptors_unseekable_output", R"(
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open(out, 'wb') as raw, zipfile.ZipFile(Unseekable(raw), 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ['one.dcm', 'two/three.dcm']:
        data = content(30000)
        with z.open(name, 'w') as f: f.write(data)
        expect(name, data)
assert open(out, 'rb').read()[6] & 0x08
)"},
    {"force_zip64_local_headers", R"(
with zipfile.ZipFile(out, 'w') as z:
    for name, method in [('z64/stored.dcm', zipfile.ZIP_STORED), ('z64/deflated.dcm', zipfile.ZIP_DEFLATED)]:
        data = content(5000) + bytes(5000)
        info = zipfile.ZipInfo(name)
        info.compress_type = method
        with z.open(info, 'w', force_zip64=True) as f: f.write(data)
        expect(name, data)
)"},
    {"utf8_names", R"(
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ['Исследование/Серия 1/снимок.dcm', 'café/e\u0301t\u00e9.dcm', '日本/画像.dcm']:
        data = content(1000)
        z.writestr(name, data)
        expect(name, data)
assert open(out, 'rb').read()[7] & 0x08
)"},
    {"info_zip_zip64_records", R"(
expect('Study/IM1', content(4000))
expect('Study/Series/IM2', bytes(3000))
subprocess.run('zip -q -r -fz "%s" Study' % out, shell=True, cwd=expected, check=True)
assert b'PK\x06\x06' in open(out, 'rb').read()
)"},
    {"info_zip_streamed_with_descriptors", R"(
expect('Study/IM1', content(4000))
expect('Study/Series/IM2', bytes(3000) + content(10))
subprocess.run('zip -q -r - Study | cat > "%s"' % out, shell=True, cwd=expected, check=True)
assert all(i.flag_bits & 0x08 for i in zipfile.ZipFile(out).infolist() if not i.is_dir())
)"},
    {"directory_order_differs_from_data_order", R"(
with zipfile.ZipFile(out, 'w') as z:
    for name, method in [('a.dcm', zipfile.ZIP_STORED), ('b/c.dcm', zipfile.ZIP_DEFLATED), ('d.dcm', zipfile.ZIP_STORED)]:
        data = content(3000)
        z.writestr(name, data, compress_type=method)
        expect(name, data)
    z.filelist.reverse()
assert [i.filename for i in zipfile.ZipFile(out).infolist()] == ['d.dcm', 'b/c.dcm', 'a.dcm']
)"},
    {"ratio_of_exactly_one_thousand", R"(
for extra in range(0, 400):
    data = bytes(i * 7 % 256 for i in range(extra)) + bytes(1000000 - extra)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    if len(packer.compress(data) + packer.flush()) == 1000: break
else:
    raise SystemExit('no data compressing to 1000 bytes')
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('big.dcm', data)
    assert z.getinfo('big.dcm').compress_size == 1000
expect('big.dcm', data)
)"},
};

// The description becomes part of the test name, so it must be unique and hold only ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tools, ZipToolArchiveTest, ::testing::ValuesIn(toolCases),
                         [](const auto& info) { return std::string(info.param.description); });

TEST_F(ZipTest, DecodesNamesWithoutTheUTF8FlagAsCodePage437) {
    // Entry flags default to 0, so the UTF-8 flag is clear and 0x80, 0x82, 0xE1 and 0xFB have to
    // come out as Ç, é, ß and √. The folder has no entry of its own and must be created for the
    // file.
    writeBytes(archive, build({fileEntry("\x80\x82/\xE1\xFB.dcm", "x"), fileEntry("plain.dcm", "y")}).bytes);
    ASSERT_NO_THROW(DICOMZIP::extract(archive, destination));
    EXPECT_EQ(tree(destination),
              (std::map<std::string, std::string>{{"Çé/", ""}, {"Çé/ß√.dcm", "x"}, {"plain.dcm", "y"}}));
}

TEST_F(ZipTest, UnpacksZip64RecordsAndEntryFieldsWrittenByHand) {
    Entry entry = fileEntry("Study/IM1", "zip64 data");
    // Makes build write 0xFFFFFFFF for both sizes and the offset in the central header and put the
    // real values into a 24-byte ZIP64 extra field.
    entry.zip64 = true;
    // build places the ZIP64 field in front of these bytes. The three left over are shorter than
    // the 4-byte header of an extra field, so the reader has to tolerate a tail it cannot parse.
    entry.centralExtra = le16(0x5455) + le16(1) + "\x01" + "xyz";  // a field, then 3 loose bytes
    // The second argument of commented adds the ZIP64 record and locator and escapes the counts,
    // size and offset in the end record, so the directory can be found only through them.
    writeBytes(archive, build({entry, folderEntry("Study/Sub/")}, commented("c", true)).bytes);
    ASSERT_NO_THROW(DICOMZIP::extract(archive, destination));
    EXPECT_EQ(tree(destination),
              (std::map<std::string, std::string>{{"Study/", ""}, {"Study/IM1", "zip64 data"}, {"Study/Sub/", ""}}));
}

TEST_F(ZipTest, EmptyArchiveOfTwentyTwoBytesGivesAnEmptyFolder) {
    const std::string bytes = build({}).bytes;
    // An archive without entries is just the end record: 4 + 2 + 2 + 2 + 2 + 4 + 4 + 2 = 22 bytes.
    ASSERT_EQ(bytes.size(), 22u);
    writeBytes(archive, bytes);
    // isZIP looks for a local header at the start and an empty archive has none, yet extract must
    // accept it.
    EXPECT_FALSE(DICOMZIP::isZIP(archive));
    ASSERT_NO_THROW(DICOMZIP::extract(archive, destination));
    EXPECT_TRUE(fs::is_directory(destination));
    EXPECT_TRUE(fs::is_empty(destination));
}

TEST_F(ZipTest, FindsTheDirectoryBehindTheLongestComment) {
    // 65535 is the largest length the 16-bit comment field can hold, so the end record starts
    // 65557 bytes before the end of the file. Filling the comment with P, the first byte of the
    // record's signature, gives a backward search a false start at every position.
    writeBytes(archive, build({fileEntry("a", "data")}, commented(std::string(65535, 'P'))).bytes);
    ASSERT_NO_THROW(DICOMZIP::extract(archive, destination));
    EXPECT_EQ(readBytes(destination / "a"), "data");
}

TEST_F(ZipTest, CreatesPrivateFoldersAndFiles) {
    writeBytes(archive, build({fileEntry("a/b/c.dcm", "x"), withMode(folderEntry("d/"), 040755),
                               withMode(fileEntry("e", "y"), 0100777)})
                            .bytes);
    // With a mask of 0 the modes on disk are exactly those extract asked for; a strict mask such
    // as 077 would make loose modes look private. The mask belongs to the whole process, so it is
    // put back right after the call.
    const mode_t previous = ::umask(0);
    DICOMZIP::extract(archive, destination);
    ::umask(previous);
    auto modeOf = [](const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        // Keeps the permission, set-ID and sticky bits and drops the file type.
        return info.st_mode & 07777;
    };
    // The empty name stands for the destination itself. Folders a and a/b have no entries, and d
    // asks for 0755, but all must end up 0700.
    for (const char* name : {"", "a", "a/b", "d"}) EXPECT_EQ(modeOf(destination / name), 0700u) << name;
    // The archive asks for 0777 on e, so this also shows that stored modes are not applied.
    for (const char* name : {"a/b/c.dcm", "e"}) EXPECT_EQ(modeOf(destination / name), 0600u) << name;
}

TEST_F(ZipTest, RecognisesOnlyRegularFilesBeginningWithALocalHeader) {
    writeBytes(archive, build({fileEntry("a", "data")}).bytes);
    writeBytes(folder / "short", "PK\x03");
    writeBytes(folder / "other", "PK\x05\x06 and more");
    fs::create_symlink(archive, folder / "link.zip");
    EXPECT_TRUE(DICOMZIP::isZIP(archive));
    // In turn: three bytes of a four-byte signature, an end record signature, a link to a valid
    // archive, a missing file, and the scratch folder itself.
    for (const char* name : {"short", "other", "link.zip", "missing", ""})
        EXPECT_FALSE(DICOMZIP::isZIP(folder / name)) << name;
}

TEST_F(ZipTest, RefusesUnusableArchivesAndDestinations) {
    writeBytes(archive, build({fileEntry("a", "data")}).bytes);
    fs::create_symlink(archive, folder / "link.zip");
    fs::create_directory(folder / "existing");
    // fs::exists follows links and reports false for this one, so the refusal below requires
    // looking at the link itself.
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    const std::string notRegular = "ZIP должен быть обычным локальным файлом";
    const std::string exists = "Папка распаковки уже существует";
    EXPECT_EQ(messageOf(folder / "link.zip", destination), notRegular);
    EXPECT_EQ(messageOf(folder / "missing.zip", destination), notRegular);
    EXPECT_EQ(messageOf(folder, destination), notRegular);
    EXPECT_EQ(messageOf(archive, ""), notRegular);
    EXPECT_EQ(messageOf(archive, folder / "existing"), exists);
    EXPECT_EQ(messageOf(archive, folder / "dangling"), exists);
    EXPECT_EQ(messageOf(archive, archive), exists);
    EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_FALSE(fs::exists(destination));
    // The folder of the unpacked archive cannot be made (the scratch folder has gone).
    EXPECT_EQ(messageOf(archive, folder / "no-parent" / "unpacked"),
              "Не удалось создать папку для распаковки архива. Проверьте свободное место на диске и права доступа к "
              "временной папке.");
}

TEST_F(ZipTest, AnArchiveThatCannotBeOpenedFailsWithASentence) {
    const std::string unusable = "ZIP должен быть обычным локальным файлом";
    std::string message;
    try {
        // Built directly to reach the opening step without extract. If nothing is thrown, message
        // stays empty and the comparison below fails.
        DICOMZIP::ArchiveFile missing(folder / "missing.zip");
    } catch (const std::exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, unusable);
    if (::geteuid() == 0) return;  // root opens it anyway
    writeBytes(archive, build({fileEntry("a", "data")}).bytes);
    fs::permissions(archive, fs::perms::none);
    EXPECT_EQ(messageOf(archive, destination), unusable);
    EXPECT_FALSE(fs::exists(destination));
}

TEST_F(ZipTest, CancellationBeforeTheCallCreatesNothing) {
    writeBytes(archive, build({fileEntry("a", "data")}).bytes);
    std::stop_source source;
    source.request_stop();
    EXPECT_THROW(DICOMZIP::extract(archive, destination, source.get_token()), Cancelled);
    EXPECT_FALSE(fs::exists(destination));
}

TEST_F(ZipTest, CancellationWhileUnpackingRemovesTheFolder) {
    std::vector<Entry> entries;
    // A thousand files give the watcher time to ask for the stop before unpacking ends. char(i)
    // wraps, so contents repeat every 256 files.
    for (int i = 0; i < 1000; ++i) entries.push_back(fileEntry("IM" + std::to_string(i), std::string(2000, char(i))));
    writeBytes(archive, build(entries).bytes);
    std::stop_source source;
    std::atomic<bool> done = false;
    // Waits until the first file is visible, so the stop arrives with unpacking under way and
    // there is something to remove. done ends the loop if that file is never seen.
    std::thread watcher([&] {
        while (!done && !fs::exists(destination / "IM0")) std::this_thread::yield();
        source.request_stop();
    });
    EXPECT_THROW(DICOMZIP::extract(archive, destination, source.get_token()), Cancelled);
    // Must come before join, or a watcher that missed IM0 would spin forever. EXPECT_THROW does
    // not leave the test when it fails, so the thread is still joined.
    done = true;
    watcher.join();
    EXPECT_FALSE(fs::exists(destination));
}

struct PathCase {
    // A std::string rather than a C string, so that a case can contain a NUL byte.
    std::string name;
    bool acceptable;
};

TEST(ZipNameTest, PathRulesAtTheirBoundaries) {
    std::string longest(4095, 'a');
    std::string parts64 = "p";
    // Starts at 1 because the string already holds one part; the result has 64 parts, the most
    // that is accepted.
    for (int i = 1; i < 64; ++i) parts64 += "/p";
    // The limits are tested on both sides: 4095 bytes pass and 4096 fail, 64 parts pass and 65
    // fail. Dots are refused only when a whole part is "." or "..", so .b and ..c pass. The
    // explicit length 3 keeps the NUL; without it the name would shrink to the acceptable "a".
    const PathCase cases[] = {
        {"Study/IM1", true},
        {"a/.b/..c", true},
        {longest, true},
        {longest + "a", false},
        {parts64, true},
        {parts64 + "/p", false},
        {"", false},
        {"/a", false},
        {"a/", false},
        {"a//b", false},
        {"a/./b", false},
        {"./a", false},
        {"a/../b", false},
        {"..", false},
        {"a\\b", false},
        {"C:/x", false},
        {std::string("a\0b", 3), false},
    };
    for (const PathCase& c : cases) EXPECT_EQ(DICOMZIP::isAcceptablePath(c.name), c.acceptable) << c.name;
}

TEST(ZipNameTest, KeysCompareCanonicallyEquivalentNamesRegardlessOfCase) {
    EXPECT_EQ(DICOMZIP::pathKey("Study/IM1"), DICOMZIP::pathKey("study/im1"));
    // A precomposed capital against a small letter with a combining accent: equal only if the key
    // both normalises and folds case.
    EXPECT_EQ(DICOMZIP::pathKey("\u00C9tude"), DICOMZIP::pathKey("e\u0301tude"));
    EXPECT_EQ(DICOMZIP::pathKey("СНИМОК"), DICOMZIP::pathKey("снимок"));
    EXPECT_NE(DICOMZIP::pathKey("IM1"), DICOMZIP::pathKey("IM2"));
}

TEST(ZipNameTest, RefusesMalformedUTF8ButReadsAnyCodePage437Byte) {
    // In turn: a byte UTF-8 never uses, a slash overlong in two and in three bytes, a surrogate, a
    // value above U+10FFFF, and a sequence cut short.
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"})
        EXPECT_FALSE(DICOMZIP::decodeName(bad, true)) << bad;
    EXPECT_EQ(DICOMZIP::decodeName("\xC3\xA9", true), "é");
    // The same two bytes as above, now read as two separate characters because the flag is false.
    EXPECT_EQ(DICOMZIP::decodeName("\xC3\xA9", false), "├⌐");
    EXPECT_EQ(DICOMZIP::decodeName("\xFF\x9E", false), "\u00A0₧");
}

}  // namespace

}  // namespace varnholt
