// Archives that must be refused: each fails with its own sentence, before or while
// unpacking, and leaves neither the destination nor anything else behind.
#include <functional>

#include "dicom/dicom_error.h"
#include "zip/dicom_zip.h"
#include "support/test_folder.h"
#include "zip_test_archives.h"

namespace varnholt {

namespace {

using namespace zip_test;

// Also covers names that would collide on disk: they are compared without regard to case, Cyrillic
// included, and with composed and decomposed accents treated as equal.
constexpr const char* kInvalidPath = "ZIP содержит недопустимые или повторяющиеся пути";
// Chosen by the file type in the Unix mode. A folder mode on an entry whose name does not end in a
// slash falls under it too.
constexpr const char* kSpecial = "ZIP со ссылками или специальными файлами не принимается";
constexpr const char* kMethod = "Нужен ZIP без пароля, с методом Store или Deflate";
// Shared by the limits on entry size, compressed size, total size and ratio, and by a local header
// offset that is not before the directory.
constexpr const char* kLimit = "ZIP превышает лимит размера, коэффициента сжатия или содержит неверное смещение";
// Stored data must have equal sizes, so 3 against 4 is refused, and a folder entry must declare
// neither data nor a checksum.
constexpr const char* kInconsistent = "Несогласованный размер ZIP-элемента";
// An end record takes 22 bytes and its comment must reach exactly to the end of the archive. An
// empty archive without its first byte, or one extra byte after the comment, therefore counts as
// having none.
constexpr const char* kNoDirectory = "Не найден каталог ZIP";
// Covers non-zero disk numbers in the end record, and an entry count for this disk that differs
// from the total.
constexpr const char* kMultiVolume = "Многотомные ZIP не поддерживаются. Объедините архив.";
// The local header has to repeat the signature, name, flags and method that the directory gives
// for the entry.
constexpr const char* kLocalHeader = "Локальный заголовок ZIP не совпал с каталогом";
// Data may end no later than the directory starts, whether a long local extra field or a declared
// size pushes it there.
constexpr const char* kOutside = "Данные ZIP выходят за пределы архива";
constexpr const char* kZip64 = "Некорректный ZIP64";
// Used when the bytes of one entry run into another. In the case with "xyzP" the fourth byte is
// the P that starts the next local header, and the checksum is made to match, so only the overlap
// check can refuse it.
constexpr const char* kDamagedEntry = "Повреждён элемент ZIP";

// One archive that must be refused, with the exact sentence expected for it.
struct HostileCase {
    const char* description;
    // A function rather than the bytes, so each archive is assembled when its own test runs and
    // not while the table is set up.
    std::function<std::string()> bytes;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// a dump of the object's bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.description; }

// Bit 11 of the flags marks the name as UTF-8. It is added to the flags already set, and the name
// is then held to valid UTF-8.
Entry utf8(Entry entry) {
    entry.flags |= 0x0800;
    return entry;
}
// Overrides the sizes and method an entry claims while its data bytes stay as given, so a few
// bytes can pose as a gigabyte. Method 8 is Deflate and 0 is Store.
Entry declared(Entry entry, uint64_t compressed, uint64_t size, uint16_t method = 8) {
    entry.method = method;
    entry.compressed = compressed;
    entry.size = size;
    return entry;
}
// Works on a copy and returns it, so that a single field can be changed in the middle of an
// initializer list.
template <typename Change>
Entry with(Entry entry, Change change) {
    change(entry);
    return entry;
}
// The lambda captures entries and layout by copy, as it is called long after the arguments are
// gone.
std::function<std::string()> archiveOf(std::vector<Entry> entries, Layout layout = {}) {
    return [=] { return build(entries, layout).bytes; };
}
// An archive of one small entry, changed after building.
std::function<std::string()> patched(std::function<void(Built&)> change, Layout layout = {}) {
    // The change runs after building and gets the recorded offsets along with the bytes, so it can
    // damage one field of a finished archive that is otherwise consistent.
    return [=] {
        Built built = build({fileEntry("a", "data")}, layout);
        change(built);
        return built.bytes;
    };
}
// Entries "a" and "b" holding "x" each, where the local extra length of "a" is made to
// reach over the local header of "b", so that both read the one byte of data of "b".
std::function<std::string()> sharingOneDataBlock(bool zip64) {
    return [=] {
        std::vector<Entry> entries{fileEntry("a", "x"), fileEntry("b", "x")};
        for (Entry& entry : entries) entry.zip64 = zip64;
        Built built = build(entries, zip64 ? zip64Layout : Layout{});
        // Offset 28 is the extra length in the first local header. The data of "a" would begin at
        // 30 + 1 = 31; 32 more bytes move it to 63, which is where the data of "b" begins, 31
        // bytes after its header at 32.
        put16(built.bytes, 28, 1 + 30 + 1);  // the data of "a", then all of "b" before its data
        return built.bytes;
    };
}

// Each row breaks one rule and leaves the rest of the archive plausible, so that the sentence
// shows which check refused it. Pairs of fields checked against each other are changed together,
// such as the two entry counts, when the aim is a later check. Descriptions double as test names
// and folder names, so they must be unique and use only letters, digits and underscores.
const HostileCase hostileCases[] = {
    // Names and paths.
    {"parent_part", archiveOf({fileEntry("../evil", "x")}), kInvalidPath},
    {"parent_inside", archiveOf({fileEntry("a/../../evil", "x")}), kInvalidPath},
    {"absolute", archiveOf({fileEntry("/tmp/evil", "x")}), kInvalidPath},
    {"backslash", archiveOf({fileEntry("a\\b", "x")}), kInvalidPath},
    {"drive_colon", archiveOf({fileEntry("C:/x", "x")}), kInvalidPath},
    {"nul_byte", archiveOf({fileEntry(std::string("a\0b", 3), "x")}), kInvalidPath},
    {"dot_part", archiveOf({fileEntry("a/./b", "x")}), kInvalidPath},
    {"empty_part", archiveOf({fileEntry("a//b", "x")}), kInvalidPath},
    {"only_slash", archiveOf({folderEntry("/")}), kInvalidPath},
    {"same_name_other_case", archiveOf({fileEntry("Study/IM1", "x"), fileEntry("study/im1", "y")}), kInvalidPath},
    {"same_name_composed_and_decomposed",
     archiveOf({utf8(fileEntry("\u00E9.dcm", "x")), utf8(fileEntry("e\u0301.dcm", "y"))}), kInvalidPath},
    {"same_name_cyrillic_case", archiveOf({utf8(fileEntry("СНИМОК", "x")), utf8(fileEntry("снимок", "y"))}), kInvalidPath},
    {"folder_then_file_same_name", archiveOf({folderEntry("a/"), fileEntry("a", "x")}), kInvalidPath},
    {"malformed_utf8", archiveOf({utf8(fileEntry("\xC0\xAF.dcm", "x"))}), "Неизвестная кодировка имени ZIP"},
    // File types.
    {"symbolic_link", archiveOf({withMode(fileEntry("link", "/etc/passwd"), 0120777)}), kSpecial},
    {"fifo", archiveOf({withMode(fileEntry("fifo", ""), 0010644)}), kSpecial},
    {"character_device", archiveOf({withMode(fileEntry("dev", ""), 0020644)}), kSpecial},
    {"block_device", archiveOf({withMode(fileEntry("dev", ""), 0060644)}), kSpecial},
    {"socket", archiveOf({withMode(fileEntry("sock", ""), 0140755)}), kSpecial},
    {"file_with_folder_mode", archiveOf({withMode(fileEntry("dir", ""), 040755)}), kSpecial},
    // Flags and methods.
    {"encrypted", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.flags = 0x0001; })}), kMethod},
    {"strong_encryption", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.flags = 0x0040; })}), kMethod},
    {"masked_headers", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.flags = 0x2000; })}), kMethod},
    {"bzip2", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.method = 12; })}), kMethod},
    {"deflate64", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.method = 9; })}), kMethod},
    {"entry_on_other_disk", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.disk = 1; })}),
     "Часть ZIP находится на другом томе"},
    // Extra fields.
    {"extra_field_past_its_block",
     archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.centralExtra = le16(0x5455) + le16(9) + "abc"; })}),
     "Повреждены extra-поля ZIP"},
    {"zip64_field_too_short",
     archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.size = 0xFFFFFFFF; e.compressed = 0xFFFFFFFF;
                                                  // Both 32-bit sizes are set to the marker that sends
                                                  // the reader to the ZIP64 field, which would need
                                                  // two 8-byte values. The field declares and holds
                                                  // only 8 bytes, enough for one.
                                                  e.centralExtra = le16(1) + le16(8) + le64(1); })}),
     "Неполный ZIP64 entry"},
    // Sizes, ratios and offsets.
    {"ratio_999_to_1000001", archiveOf({declared(fileEntry("a", std::string(999, 'z')), 999, 1'000'001)}), kLimit},
    {"ratio_1000_to_1000001", archiveOf({declared(fileEntry("a", std::string(1000, 'z')), 1000, 1'000'001)}), kLimit},
    {"ratio_2000_to_2000001", archiveOf({declared(fileEntry("a", std::string(2000, 'z')), 2000, 2'000'001)}), kLimit},
    {"entry_size_above_limit", archiveOf({declared(fileEntry("a", "z"), 2'000'000, 1'024'000'001)}), kLimit},
    {"compressed_size_above_limit", archiveOf({declared(fileEntry("a", "z"), 1'024'000'001, 1'024'000'001, 0)}), kLimit},
    {"total_above_limit",
     [] {
         std::vector<Entry> entries;
         // Each entry stays within its own limits: 1'024'000'000 bytes is one below the size
         // refused above, and the ratio is exactly 1000, where the ratio cases go beyond it. Only
         // the sum, 20 480 000 000 bytes, is too much.
         for (int i = 0; i < 20; ++i) entries.push_back(declared(fileEntry("f" + std::to_string(i), "z"), 1'024'000, 1'024'000'000));
         return build(entries).bytes;
     },
     kLimit},
    {"offset_at_directory", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.writeLocal = false; e.offset = 0; })}), kLimit},
    {"store_sizes_differ", archiveOf({declared(fileEntry("a", "xyz"), 3, 4, 0)}), kInconsistent},
    {"folder_with_data", archiveOf({declared(folderEntry("d/"), 0, 1, 0)}), kInconsistent},
    {"folder_with_crc", archiveOf({with(folderEntry("d/"), [](Entry& e) { e.crc = 1; })}), kInconsistent},
    // End records.
    {"twenty_one_bytes", [] { return build({}).bytes.substr(1); }, kNoDirectory},
    {"bytes_after_comment", [] { return build({fileEntry("a", "x")}, commented("note")).bytes + "!"; }, kNoDirectory},
    {"comment_length_too_long", patched([](Built& b) { put16(b.bytes, b.endOffset + 20, 1); }), kNoDirectory},
    {"cut_before_end_record", [] { const std::string b = build({fileEntry("a", "x")}).bytes; return b.substr(0, b.size() - 30); },
     kNoDirectory},
    {"end_record_disk", patched([](Built& b) { put16(b.bytes, b.endOffset + 4, 1); }), kMultiVolume},
    {"end_record_directory_disk", patched([](Built& b) { put16(b.bytes, b.endOffset + 6, 1); }), kMultiVolume},
    {"end_record_counts_differ", patched([](Built& b) { put16(b.bytes, b.endOffset + 8, 2); }), kMultiVolume},
    {"zip64_count_without_locator_at_start", [] { std::string b = build({}).bytes; put16(b, 8, 0xFFFF); put16(b, 10, 0xFFFF); return b; },
     "ZIP64 locator отсутствует"},
    {"zip64_count_without_locator",
     patched([](Built& b) { put16(b.bytes, b.endOffset + 8, 0xFFFF); put16(b.bytes, b.endOffset + 10, 0xFFFF); }),
     "Некорректный ZIP64 locator"},
    {"zip64_locator_disk_total", patched([](Built& b) { put32(b.bytes, b.locatorOffset + 16, 2); }, zip64Layout),
     "Некорректный ZIP64 locator"},
    {"zip64_record_signature", patched([](Built& b) { put32(b.bytes, b.zip64RecordOffset, 0); }, zip64Layout), kZip64},
    {"zip64_record_size_field", patched([](Built& b) { put64(b.bytes, b.zip64RecordOffset + 4, 45); }, zip64Layout), kZip64},
    {"zip64_record_counts_differ", patched([](Built& b) { put64(b.bytes, b.zip64RecordOffset + 24, 2); }, zip64Layout), kZip64},
    {"zip64_record_not_before_locator", patched([](Built& b) { put64(b.bytes, b.locatorOffset + 8, 0); }, zip64Layout), kZip64},
    {"zip64_too_many_entries",
     patched([](Built& b) { put64(b.bytes, b.zip64RecordOffset + 24, 50'001); put64(b.bytes, b.zip64RecordOffset + 32, 50'001); },
             zip64Layout),
     "Каталог ZIP превышает лимит 50 000 файлов"},
    {"zip64_directory_too_large", patched([](Built& b) { put64(b.bytes, b.zip64RecordOffset + 40, 128'000'001); }, zip64Layout),
     "Каталог ZIP превышает лимит 50 000 файлов"},
    {"zip64_directory_past_record", patched([](Built& b) { put64(b.bytes, b.zip64RecordOffset + 40, 47 + 1 + 1); }, zip64Layout),
     "Каталог ZIP выходит за пределы данных"},
    // The central directory itself.
    {"directory_cut_short", patched([](Built& b) { put32(b.bytes, b.endOffset + 12, 200); }), "Каталог ZIP выходит за пределы данных"},
    {"directory_offset_past_end_record", patched([](Built& b) { put32(b.bytes, b.endOffset + 16, 1'000'000); }),
     "Каталог ZIP выходит за пределы данных"},
    {"directory_signature", patched([](Built& b) { put32(b.bytes, b.directoryOffset, 0x02014B51); }), "Повреждён каталог ZIP"},
    {"name_past_directory", patched([](Built& b) { put16(b.bytes, b.directoryOffset + 28, 2); }), "Повреждён элемент ZIP"},
    {"fewer_headers_than_counted",
     patched([](Built& b) { put16(b.bytes, b.endOffset + 8, 2); put16(b.bytes, b.endOffset + 10, 2); }), "Некорректный ZIP"},
    {"more_headers_than_counted",
     [] { Built b = build({fileEntry("a", "x"), fileEntry("b", "y")}); put16(b.bytes, b.endOffset + 8, 1); put16(b.bytes, b.endOffset + 10, 1);
          // Both counts were lowered to 1, as unequal ones would be refused as a multi-volume
          // archive. One header is read and the second is left over inside the directory's
          // declared size.
          return b.bytes; },
     "Число записей не совпадает с размером каталога ZIP"},
    // Local headers and data.
    {"overlapping_entries",
     archiveOf({fileEntry("a", "x"), with(fileEntry("b", "x"), [](Entry& e) { e.writeLocal = false; e.offset = 0; })}), kLocalHeader},
    {"local_name_differs", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.localName = "b"; })}), kLocalHeader},
    {"local_name_longer", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.localName = "ab"; })}), kLocalHeader},
    {"local_flags_differ", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.localFlags = 0x0008; })}), kLocalHeader},
    {"local_method_differs", archiveOf({with(fileEntry("a", "x"), [](Entry& e) { e.localMethod = 8; })}), kLocalHeader},
    {"local_signature", patched([](Built& b) { put32(b.bytes, 0, 0x04034B51); }), kLocalHeader},
    {"local_extra_reaches_directory", patched([](Built& b) { put16(b.bytes, 28, 200); }), kOutside},
    {"entries_share_one_data_block", sharingOneDataBlock(false), kDamagedEntry},
    {"zip64_entries_share_one_data_block", sharingOneDataBlock(true), kDamagedEntry},
    {"data_runs_into_the_next_local_header",
     archiveOf({with(declared(fileEntry("a", "xyz"), 4, 4, 0), [](Entry& e) { e.crc = crc32Of("xyzP"); }),
                fileEntry("b", "y")}),
     kDamagedEntry},
    {"data_reaches_directory",
     archiveOf({declared(fileEntry("a", "xyz"), 4, 4, 0), with(fileEntry("b", "y"), [](Entry& e) { e.writeLocal = false; e.offset = 0; })}),
     kOutside},
    // Unpacking.
    {"wrong_crc", archiveOf({fileEntry("good", "fine"), with(fileEntry("bad", "data"), [](Entry& e) { e.crc = 1; })}),
     "Проверка CRC или распаковка DICOM ZIP не удалась (9)"},
    {"deflate_wrong_crc",
     archiveOf({with(declared(fileEntry("a", std::string("\x01\x04\x00\xFB\xFF", 5) + "data"), 9, 4),
                     [](Entry& e) { e.crc = crc32Of("datA"); })}),
     "Проверка CRC или распаковка DICOM ZIP не удалась (9)"},
    {"corrupt_deflate", archiveOf({declared(fileEntry("a", "\xFF\xFF\xFF\xFF"), 4, 4)}),
     "Проверка CRC или распаковка DICOM ZIP не удалась (7)"},
    {"file_where_folder_was_made", archiveOf({fileEntry("a/b", "x"), fileEntry("a", "y")}), "Не удалось создать файл"},
};

class ZipHostileTest : public ::testing::TestWithParam<HostileCase> {};

// Refusal is only half of the check: some cases fail after unpacking has begun. In wrong_crc the
// entry "good" comes before "bad", so a file may already have been written that has to be removed
// again.
TEST_P(ZipHostileTest, IsRefusedAndLeavesNothingBehind) {
    const TestFolder folder(std::string("zip-hostile-") + GetParam().description);
    const fs::path archive = folder / "archive.zip";
    writeBytes(archive, GetParam().bytes());
    // Stays in place if extraction succeeds, so an accepted archive shows up as a readable
    // mismatch of messages.
    std::string message = "no error";
    try {
        DICOMZIP::extract(archive, folder / "unpacked");
    } catch (const DICOMError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, GetParam().message);
    // Compares the whole folder, not just the destination: a leftover temporary file or folder
    // beside it, or a changed archive, would fail here as well.
    EXPECT_EQ(tree(folder), (std::map<std::string, std::string>{{"archive.zip", readBytes(archive)}}));
}

// GoogleTest needs unique names without spaces or punctuation, which is why the descriptions are
// written with underscores.
INSTANTIATE_TEST_SUITE_P(Archives, ZipHostileTest, ::testing::ValuesIn(hostileCases),
                         [](const auto& info) { return std::string(info.param.description); });

TEST(ZipHostileFolderTest, FileBlockingAFolderFailsWithASentenceAndCleansUp) {
    const TestFolder folder("zip-hostile-blocked-folder");
    // The order matters: "a" is written as a file first, so the folder that "a/b" needs cannot be
    // made. The reverse order is the case file_where_folder_was_made, which fails on creating the
    // file and has another sentence.
    writeBytes(folder / "archive.zip", build({fileEntry("a", "x"), fileEntry("a/b", "y")}).bytes);
    std::string message = "no error";
    try {
        DICOMZIP::extract(folder / "archive.zip", folder / "unpacked");
    } catch (const DICOMError& error) {
        message = error.what();
    }
    // The failure has to arrive as a DICOMError with this full text; a raw filesystem exception
    // would not be caught above and would fail the test.
    EXPECT_EQ(message,
              "Не удалось создать папку для распаковки архива. Проверьте свободное место на диске и права доступа к "
              "временной папке.");
    // The file "a" was unpacked before the failure, so the destination must be cleared away
    // together with its content.
    EXPECT_FALSE(fs::exists(folder / "unpacked"));
}

}  // namespace

}  // namespace varnholt
