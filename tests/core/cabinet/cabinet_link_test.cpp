// Links from a case to a cabinet entry: the account fingerprint, whose account a link is,
// and the pain-atlas grant of a patient link.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "cabinet/cabinet_link.h"

namespace varnholt {
namespace {

const std::string kSubject = "5e0c7a1f3b9d2e4c6a8b0d1f3e5c7a9b2d4f6e8a0c1b3d5f7e9a2c4b6d8f0e1a";
const std::string kOtherSubject = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
const std::string kGrant = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b";

/// The digest `sha256sum` prints for a file holding exactly `bytes`.
std::string sha256sumOf(const std::string& bytes) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cabinet-link-" + std::to_string(::getpid()));
    {
        // The inner scope closes the stream, which flushes it, before sha256sum opens the file.
        // Binary mode keeps the bytes exactly as given.
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    const std::string command = "/usr/bin/sha256sum '" + file.string() + "'";
    // If popen returns null, the loop is skipped and pclose is not called; the result is then an
    // empty string, which the length assertion in the fingerprint test catches.
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string output;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    // pclose waits for the command to end, so the file is removed only after sha256sum has
    // finished with it.
    pipe.reset();
    std::filesystem::remove(file);
    // The output is the digest, spaces and the file name, so the text before the first space is
    // the digest.
    return output.substr(0, output.find(' '));
}

// The grant stays empty for every kind, so a grant found later in a link cannot have come from the
// entry's grantID.
CabinetEntry entry(CabinetKind kind, std::string id) {
    return CabinetEntry{std::move(id), kind, "Иванов И. И.", "12 лет", std::nullopt};
}

TEST(CabinetLink, TheFingerprintIsTheDigestOfLabelAndSubject) {
    // The expected value comes from a separate program, not from the project's own hashing. Label
    // and subject are joined with nothing between them.
    const std::string expected = sha256sumOf(std::string(kCabinetAccountLabel) + kSubject);
    // An empty or cut digest stops the test here, before it is compared with anything.
    ASSERT_EQ(expected.size(), 64u);
    EXPECT_EQ(cabinetAccountFingerprint(kSubject), expected);

    const CabinetLink link = makeCabinetLink(kSubject, entry(CabinetKind::charts, kGrant));
    EXPECT_EQ(link, (CabinetLink{expected, CabinetKind::charts, kGrant}));
}

TEST(CabinetLink, ALinkBelongsOnlyToItsOwnSubject) {
    const CabinetLink link = makeCabinetLink(kSubject, entry(CabinetKind::plans, kGrant));
    // The same hex digits in upper case must not match: the subject is compared as text, not as a
    // number. The cast to unsigned char is needed because toupper is undefined for negative
    // values.
    std::string upper = kSubject;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::pair<std::string, bool> subjects[] = {
        {kSubject, true},
        {kOtherSubject, false},
        {upper, false},
        {kSubject + " ", false},
        {"", false},
    };
    for (const auto& [subject, belongs] : subjects) EXPECT_EQ(belongsTo(link, subject), belongs) << subject;
}

TEST(CabinetLink, EqualOverAllThreeFields) {
    const CabinetEntry chart = entry(CabinetKind::charts, kGrant);
    CabinetEntry retitled = chart;
    // Title and grant change while kind and id stay, so the two links must still be equal.
    retitled.title = "Другой заголовок";
    retitled.grantID = kGrant;
    const CabinetLink link = makeCabinetLink(kSubject, chart);

    EXPECT_EQ(link, makeCabinetLink(kSubject, retitled));  // title, subtitle and grant are not kept
    // Only the subject differs here, and the equal kind and id below show that the fingerprint
    // alone makes the links unequal.
    const CabinetLink other = makeCabinetLink(kOtherSubject, chart);
    EXPECT_NE(link, other);
    EXPECT_EQ(other.kind, link.kind);
    EXPECT_EQ(other.id, link.id);
    EXPECT_NE(link, makeCabinetLink(kSubject, entry(CabinetKind::plans, kGrant)));
    EXPECT_NE(link, makeCabinetLink(kSubject, entry(CabinetKind::charts, "7")));
}

TEST(CabinetLink, OnlyPatientLinksCarryAGrant) {
    struct GrantCase {
        CabinetKind kind;
        std::string id;
        std::optional<std::string> grant;
    };
    // The grant is read back from the link's id: "grant:" plus the UUID gives the UUID. It takes
    // both the patients kind and the exact lower-case prefix; a bare UUID or the same id under
    // another kind gives nothing.
    const GrantCase cases[] = {
        {CabinetKind::patients, "grant:" + kGrant, kGrant},
        {CabinetKind::patients, "7", std::nullopt},
        {CabinetKind::patients, kGrant, std::nullopt},
        {CabinetKind::patients, "Grant:" + kGrant, std::nullopt},
        {CabinetKind::charts, "grant:" + kGrant, std::nullopt},
        {CabinetKind::plans, "grant:" + kGrant, std::nullopt},
        {CabinetKind::projects, "grant:" + kGrant, std::nullopt},
    };
    for (const GrantCase& c : cases)
        EXPECT_EQ(linkGrantID(makeCabinetLink(kSubject, entry(c.kind, c.id))), c.grant) << c.id;
}

}  // namespace
}  // namespace varnholt
