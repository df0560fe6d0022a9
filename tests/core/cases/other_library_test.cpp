// A vault and a study archive written by us are opened by Debian's python3-cryptography,
// from a script that knows only the file formats (tools/case-files/open_case_files.py).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cases/case_vault.h"
#include "cases/dicom_archive.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// Thirty-two characters used as raw key bytes; that they look like hex digits has no meaning.
const std::string kVaultKey = "0123456789abcdef0123456789ABCDEF";

// Two digits per byte, so the key becomes 64 characters that need no quoting in a shell. The cast
// matters where char is signed: a byte from 0x80 up would be formatted as a negative number.
std::string hexText(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) text += fmt::format("{:02x}", static_cast<unsigned char>(byte));
    return text;
}

// The full interpreter path picks the system's Python, whatever PATH says. Arguments go through
// the shell, so callers quote their paths. Zero means that the script ran and succeeded.
int runScript(std::string_view kind, const std::string& arguments) {
    const std::string command = fmt::format("/usr/bin/python3 '{}/case-files/open_case_files.py' {} {} {}",
                                            VARNHOLT_TOOLS_DIR, kind, hexText(kVaultKey), arguments);
    return std::system(command.c_str());
}

TEST(CaseFilesInAnotherLibrary, OpensTheVault) {
    const TestFolder folder(currentTestName());
    CaseVault vault;
    vault.records.push_back(PatientRehearsal::make("Сидорова Анна", "Правая", "S1", "L5–S1"));
    const std::string sealed = CaseVaultCodec::seal(vault, kVaultKey);
    std::ofstream(folder / "patient-cases.aesgcm", std::ios::binary) << sealed;
    const fs::path sealedFile = folder / "patient-cases.aesgcm";
    const fs::path plainFile = folder / "plain.json";
    // ASSERT, because without a successful run there is no plain file to read.
    ASSERT_EQ(runScript("vault", fmt::format("'{}' '{}'", sealedFile.string(), plainFile.string())), 0);
    // Parsed before comparing, so spacing and key order do not matter.
    EXPECT_EQ(nlohmann::json::parse(readBytes(plainFile)), toJSON(vault));
}

TEST(CaseFilesInAnotherLibrary, OpensAStudyArchive) {
    const TestFolder folder(currentTestName());
    // 4,194,308 bytes: a full chunk and a second one of four bytes, "aend", which the script has
    // to join. The other file fits in one chunk.
    const std::string contents[] = {std::string(4'194'305, 'a') + "end", "DICM"};
    std::vector<DICOMDocument> documents;
    for (int index = 0; index < 2; ++index) {
        DICOMDocument document;
        document.path = folder / ("source-" + std::to_string(index));
        std::ofstream(document.path, std::ios::binary) << contents[index];
        document.tags = {{"0020000d", "1.2.3"}, {"00100020", "P"}};
        documents.push_back(document);
    }
    const DICOMAttachment attachment = DICOMAttachment::make(UUID::random(), "КТ", 2, "1.2.3", "P", std::nullopt);
    fs::create_directory(folder / "studies");
    DICOMArchive::seal(attachment, documents, folder / "studies", kVaultKey, {}, {},
                       [](const DICOMDocument& document) { return document.tags; });

    // The script receives the vault key, both ids, the count, the label and the prefix, but not
    // the archive key, which it has to derive itself. The literal 2 must match the attachment's
    // count.
    ASSERT_EQ(runScript("archive",
                        fmt::format("'{}' {} {} 2 '{}' '{}' '{}'", (folder / "studies" / attachment.id.text()).string(),
                                    attachment.caseID.text(), attachment.id.text(), kArchiveKeyLabel,
                                    kArchiveContextPrefix, (folder / "opened").string())),
              0);
    EXPECT_TRUE(readBytes(folder / "opened" / "0.dcm") == contents[0]);
    EXPECT_EQ(readBytes(folder / "opened" / "1.dcm"), contents[1]);
}

}  // namespace

}  // namespace varnholt
