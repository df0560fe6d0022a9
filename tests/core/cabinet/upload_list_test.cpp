// The patient's upload list, the receipt of one upload, and the display-name rule every
// downloadable file's name follows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cabinet/cabinet_display_name.h"
#include "cabinet/ombrisk_images.h"
#include "cabinet_file_printer.h"
#include "session_failure_checks.h"

namespace varnholt {
namespace {

using nlohmann::json;
using session_checks::failureOf;

// Sixty-four lower-case hex digits. The reader compares the subject exactly, so the failure table
// can use the same digits in upper case as a different account.
const std::string kSubject = "5e0c7a1f3b9d2e4c6a8b0d1f3e5c7a9b2d4f6e8a0c1b3d5f7e9a2c4b6d8f0e1a";
const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// The digits of kDigest in upper case: the same number, but the readers take digests in lower case
// only and answer this one with an integrity failure.
const std::string kUpperDigest = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";

/// A lower-case UUID that differs in its last two digits for each `n` below 256.
std::string uuid(int n) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a00";
    // The two last characters of the 36 receive the high and the low four bits of `n`: 100 is
    // 0x64, so uuid(100) ends in "64". From 256 on the endings repeat, and a list built that way
    // would hold duplicates, which the reader refuses.
    text[34] = kHex[(n >> 4) & 15];
    text[35] = kHex[n & 15];
    return text;
}

/// A stored, receipted upload of a DICOM file; tests change what they look at.
json storedUpload(int n, std::string filename = "scan.dcm") {
    // The receipt id equals the upload id because the reader demands that of a stored upload.
    // There is no mime_type, so the file name alone decides whether the type is supported, until a
    // test adds one.
    return {{"upload_id", uuid(n)},   {"state", "stored"}, {"filename", std::move(filename)},
            {"receipt_id", uuid(n)},  {"sha256", kDigest}, {"size_bytes", 1024}};
}

// Serialises a complete reply. The defaults are the subject and schema the reader accepts, so a
// failing row passes only the part it wants wrong.
std::string uploadList(const std::vector<json>& uploads, const std::string& subject = kSubject,
                       const std::string& schema = "ombrisk.patient-upload-list/v1") {
    return json{{"schema", schema}, {"subject", subject}, {"uploads", uploads}}.dump();
}

// The path the reader is expected to build from the upload id; the JSON itself carries no path.
// The closing slash belongs to it.
std::string ownPath(int n) { return "/patient/files/" + uuid(n) + "/"; }

/// `count` copies of "е" with a combining acute accent: that many characters, twice as many
/// code points and four times as many bytes.
std::string accentedLetters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "е\u0301";
    return text;
}

// Works on its own copy of the upload, so calls can be nested to change several keys and the
// argument stays as it was. The key is added when absent and replaced when present.
json with(json upload, const std::string& key, json value) {
    upload[key] = std::move(value);
    return upload;
}

// Removes a key from a copy. Erasing a key that is not there changes nothing and raises no error,
// so a misspelt key would leave a valid upload and the row would fail for want of an exception.
json without(json upload, const std::string& key) {
    upload.erase(key);
    return upload;
}

TEST(CabinetUploadList, ListsStoredSupportedUploadsInOrder) {
    // Nine uploads, three of them listed. Type is judged on the raw name: leading blanks do no
    // harm to ".DCM", but a trailing space or line break spoils the extension. Only then is the
    // name trimmed for display. The pending entry shows that an id is not checked for form before
    // the state has let the upload through, and the 20'000'000'000-byte file sits exactly on the
    // largest size allowed.
    const std::vector<json> uploads{
        storedUpload(1, " \tМРТ поясницы.DCM"),
        storedUpload(8, "МРТ шеи.dcm\n"),  // the untrimmed name decides the type
        {{"upload_id", "not-a-uuid"}, {"state", "pending"}},  // no optional key at all
        with(storedUpload(2, "снимок"), "mime_type", "Application/DICOM"),
        storedUpload(3, "снимок без типа"),
        storedUpload(4, "scan.dcm "),
        with(with(storedUpload(5, "notes.txt"), "mime_type", "text/plain"), "size_bytes", 7),
        with(storedUpload(6, "фото.jpeg"), "size_bytes", 20'000'000'000),
        with(storedUpload(7, "rejected.dcm"), "state", "rejected"),
    };
    const OmbriskImages images = readOwnImages(uploadList(uploads), kSubject);
    // Files keep the order of the reply, not of their ids or names. The closing `false` is the
    // limited mark: nine uploads are below the cap.
    EXPECT_EQ(images, (OmbriskImages{{
                                         {"МРТ поясницы.DCM", ownPath(1), 1024, kDigest},
                                         {"снимок", ownPath(2), 1024, kDigest},
                                         {"фото.jpeg", ownPath(6), 20'000'000'000, kDigest},
                                     },
                                     false}));
}

TEST(CabinetUploadList, SupportedByNameOrElseByMediaType) {
    // Extension and media type both ignore case, and either one is enough: "a.txt" counts as
    // supported when its media type is application/pdf.
    const std::pair<std::string, std::string> supported[] = {
        {"a.dcm", ""},      {"a.DICOM", ""},   {"a.ima", ""},           {"a.zip", ""},
        {"a.pdf", ""},      {"a.jpg", ""},     {"a.JPEG", ""},          {"a.png", ""},
        {"a", "application/dicom"}, {"a", "application/zip"}, {"a", "application/pdf"},
        {"a", "image/jpeg"}, {"a", "IMAGE/PNG"}, {"a.txt", "application/pdf"},
    };
    for (const auto& [name, type] : supported) EXPECT_TRUE(supportedCabinetFile(name, type)) << name << " " << type;
    // Only the last extension counts, and it needs its dot, so "a.dcm.txt" and "dcm" both fail.
    // Nothing is trimmed or cut off the media type: a leading blank or a "; q=1" parameter makes
    // it unknown.
    const std::pair<std::string, std::string> unsupported[] = {
        {"a", ""},          {"a.txt", "text/plain"}, {"a.dcm.txt", ""}, {"dcm", ""},
        {"a.pdf ", ""},     {"a", "image/gif"},      {"a", "image/png; q=1"}, {"a", " application/pdf"},
    };
    for (const auto& [name, type] : unsupported)
        EXPECT_FALSE(supportedCabinetFile(name, type)) << name << " " << type;
}

TEST(CabinetUploadList, TheCapOfOneHundredMarksTheListLimited) {
    // A hundred uploads, whatever their states, are the service's cap; one more is refused.
    std::vector<json> hundred;
    // All pending, so none can be listed. The list is still marked as limited, which shows that
    // the mark counts the uploads received and not the files kept.
    for (int n = 0; n < 100; ++n) hundred.push_back({{"upload_id", uuid(n)}, {"state", "pending"}});
    const OmbriskImages full = readOwnImages(uploadList(hundred), kSubject);
    EXPECT_TRUE(full.files.empty());
    EXPECT_TRUE(full.limited);

    // Dropping one entry brings the count to ninety-nine and clears the mark. Making the first
    // entry a stored one shows that files are listed as usual just below the cap.
    std::vector<json> ninetyNine = hundred;
    ninetyNine.pop_back();
    ninetyNine[0] = storedUpload(0);
    const OmbriskImages partial = readOwnImages(uploadList(ninetyNine), kSubject);
    EXPECT_EQ(partial.files.size(), 1u);
    EXPECT_FALSE(partial.limited);

    std::vector<json> hundredAndOne = hundred;
    // uuid(100) differs from the hundred ids before it, so the refusal comes from the count and
    // not from a duplicate. The subject passed below is also wrong, and would give sessionExpired
    // if it were compared first.
    hundredAndOne.push_back({{"upload_id", uuid(100)}, {"state", "pending"}});
    // Too many uploads is found before the subject is compared.
    EXPECT_EQ(failureOf([&] { readOwnImages(uploadList(hundredAndOne, kSubject.substr(1) + "0"), kSubject); }),
              SessionFailure::invalidResponse);
}

TEST(CabinetUploadList, FailuresOfTheWholeList) {
    const std::vector<json> good{storedUpload(1)};
    struct FailureCase {
        const char* what;
        std::string data;
        SessionFailure failure;
    };
    // The failure kind depends on what is wrong. Broken structure, duplicate ids and bad names
    // give invalidResponse, a different subject gives sessionExpired, and a bad digest, receipt,
    // id or size gives integrity. A size of 5.0 is the wrong JSON type and so invalidResponse,
    // while 0 or no size at all is integrity. The long name is 197 accented letters plus ".dcm",
    // 201 characters. The ".." row needs a media type, since without one it would be skipped as
    // unsupported.
    const FailureCase cases[] = {
        {"not JSON", "{\"schema\":", SessionFailure::invalidResponse},
        {"not an object", "[]", SessionFailure::invalidResponse},
        {"wrong schema", uploadList(good, kSubject, "ombrisk.patient-intake/v1"), SessionFailure::invalidResponse},
        {"no uploads", json{{"schema", "ombrisk.patient-upload-list/v1"}, {"subject", kSubject}}.dump(),
         SessionFailure::invalidResponse},
        {"another account", uploadList(good, std::string(64, 'a')), SessionFailure::sessionExpired},
        {"subject in upper case", uploadList(good, "5E0C7A1F3B9D2E4C6A8B0D1F3E5C7A9B2D4F6E8A0C1B3D5F7E9A2C4B6D8F0E1A"),
         SessionFailure::sessionExpired},
        {"stored without a file name", uploadList({without(storedUpload(1), "filename")}),
         SessionFailure::invalidResponse},
        {"the same upload twice", uploadList({storedUpload(1), storedUpload(1, "other.pdf")}),
         SessionFailure::invalidResponse},
        {"the same unsupported upload twice", uploadList({storedUpload(1, "a.txt"), storedUpload(1, "b.txt")}),
         SessionFailure::invalidResponse},
        {"size not an integer", uploadList({with(storedUpload(1), "size_bytes", 5.0)}),
         SessionFailure::invalidResponse},
        {"name of 201 characters", uploadList({storedUpload(1, accentedLetters(197) + ".dcm")}),
         SessionFailure::invalidResponse},
        {"name \"..\"", uploadList({with(storedUpload(1, ".."), "mime_type", "application/dicom")}),
         SessionFailure::invalidResponse},
        {"name with \"/\"", uploadList({storedUpload(1, "снимки/scan.dcm")}), SessionFailure::invalidResponse},
        {"name with a backslash", uploadList({storedUpload(1, "снимки\\scan.dcm")}), SessionFailure::invalidResponse},
        {"upper-case digest", uploadList({with(storedUpload(1), "sha256", kUpperDigest)}), SessionFailure::integrity},
        {"short digest", uploadList({with(storedUpload(1), "sha256", kDigest.substr(1))}), SessionFailure::integrity},
        {"no digest", uploadList({without(storedUpload(1), "sha256")}), SessionFailure::integrity},
        {"no receipt", uploadList({without(storedUpload(1), "receipt_id")}), SessionFailure::integrity},
        {"another receipt", uploadList({with(storedUpload(1), "receipt_id", uuid(2))}), SessionFailure::integrity},
        {"upper-case upload id",
         uploadList({with(with(storedUpload(1), "upload_id", "3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A01"), "receipt_id",
                          "3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A01")}),
         SessionFailure::integrity},
        {"no size", uploadList({without(storedUpload(1), "size_bytes")}), SessionFailure::integrity},
        {"size 0", uploadList({with(storedUpload(1), "size_bytes", 0)}), SessionFailure::integrity},
        {"size over 20 GB", uploadList({with(storedUpload(1), "size_bytes", 20'000'000'001)}),
         SessionFailure::integrity},
        {"a fault after a good upload", uploadList({storedUpload(1), with(storedUpload(2), "sha256", kUpperDigest)}),
         SessionFailure::integrity},
    };
    // The reader has to throw for each row: if it returned, failureOf would give nullopt and the
    // comparison would fail. One bad upload therefore costs the whole list, even when a good one
    // precedes it.
    for (const FailureCase& c : cases)
        EXPECT_EQ(failureOf([&] { readOwnImages(c.data, kSubject); }), c.failure) << c.what;

    // The same faults on an upload of an unsupported type, or one not stored, are never looked at.
    const std::vector<json> skipped{
        with(storedUpload(1, "notes.txt"), "sha256", kUpperDigest),
        with(storedUpload(2, "notes.txt"), "size_bytes", 0),
        with(storedUpload(3, ".."), "receipt_id", uuid(9)),
        with(without(storedUpload(4), "filename"), "state", "uploading"),
    };
    // The result is an empty list and no exception, so a service may hold unfinished or
    // unsupported uploads without making the patient's other files unreachable.
    EXPECT_EQ(readOwnImages(uploadList(skipped), kSubject), OmbriskImages{});
}

TEST(CabinetUploadReceipt, ConfirmsTheListedFile) {
    // Size and digest are still unknown here. The receipt supplies both, while the name and path
    // are taken over from this listed file.
    const CabinetFile listed{"МРТ.dcm", ownPath(1), std::nullopt, std::nullopt};
    // Makes a receipt from an upload by adding the receipt's schema. Passing nullopt leaves the
    // key out altogether, which is how the "no schema" row is made.
    const auto receipt = [](json upload, std::optional<std::string> schema = "ombrisk.patient-intake/v1") {
        if (schema) upload["schema"] = *schema;
        return upload.dump();
    };
    // The receipt's own file name is not the one shown.
    EXPECT_EQ(verifiedReceipt(receipt(with(storedUpload(1, "other.pdf"), "size_bytes", 77)), listed),
              (CabinetFile{"МРТ.dcm", ownPath(1), 77, kDigest}));

    struct FailureCase {
        const char* what;
        std::string data;
        SessionFailure failure;
    };
    // Unlike the list, a receipt speaks for one known file, so there is nothing to skip: a state
    // other than stored is an integrity failure here, where the list would pass over it. "Another
    // upload" is sound in itself but carries uuid(2), while the listed path holds uuid(1).
    const FailureCase cases[] = {
        {"not JSON", "{", SessionFailure::invalidResponse},
        {"no schema", receipt(storedUpload(1), std::nullopt), SessionFailure::invalidResponse},
        {"the upload list's schema", receipt(storedUpload(1), "ombrisk.patient-upload-list/v1"),
         SessionFailure::invalidResponse},
        {"no upload id", receipt(without(storedUpload(1), "upload_id")), SessionFailure::invalidResponse},
        {"another upload", receipt(storedUpload(2)), SessionFailure::integrity},
        {"not stored", receipt(with(storedUpload(1), "state", "pending")), SessionFailure::integrity},
        {"upper-case digest", receipt(with(storedUpload(1), "sha256", kUpperDigest)), SessionFailure::integrity},
        {"no size", receipt(without(storedUpload(1), "size_bytes")), SessionFailure::integrity},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(failureOf([&] { verifiedReceipt(c.data, listed); }), c.failure) << c.what;
}

TEST(CabinetDisplayName, TrimmedCharactersWithinTheRule) {
    const std::string twoHundred = accentedLetters(200);
    // Guards the rows at the limit: each character must really take four bytes, two for the letter
    // and two for the accent. If the source were encoded otherwise, the 200 and 201 rows would no
    // longer tell characters from bytes.
    ASSERT_EQ(twoHundred.size(), 800u);
    // Trimming comes first and the other rules judge what is left: 200 characters with blanks
    // around them pass, and " . " fails because it shrinks to ".". Inside the name a space is kept
    // but a tab is refused. Some literals are split, as in "a\x7f" "b", because a hex escape would
    // otherwise swallow the following b as one more digit.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"scan.dcm", "scan.dcm"},
        {" \t\r\n scan.dcm \u2003\u3000\u2028", "scan.dcm"},
        {"\u00A0a b\u00A0", "a b"},
        {twoHundred, twoHundred},
        {"  " + twoHundred + "\n", twoHundred},
        {accentedLetters(201), std::nullopt},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), std::nullopt},
        {"...", "..."},
        {"..", std::nullopt},
        {" . ", std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"a\tb", std::nullopt},
        {"a\x7f" "b", std::nullopt},
        {"a\u0085b", std::nullopt},
        {"a\u200Bb", std::nullopt},  // format character
        {"a\u202Eb", std::nullopt},  // right-to-left override
        {"a\xff" "b", std::nullopt},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(cabinetDisplayName(text), name) << text;
}

}  // namespace
}  // namespace varnholt
