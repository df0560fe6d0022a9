// The service's HTML pages read through their markup anchors: the patient's own imaging
// page and a doctor's imaging and patient pages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cabinet/ombrisk_images.h"
#include "cabinet_file_printer.h"
#include "session_failure_checks.h"

namespace varnholt {
namespace {

using session_checks::failureOf;

// Small builders assemble HTML pages out of cards and rows, and the tests feed them to two
// readers. appendingOwnGallery extends an existing list with the patient's own uploads, while
// readDoctorImages merges a doctor's imaging page with the documents on the patient page. The
// builders default to valid markup, so a failure row can spoil one detail and name the failure it
// must cause. Files are identified by the UUID in their link, which is why the numbered helpers
// share one UUID generator.
const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// Must stay equal to the number inside kBase: the reader gets this value, while the pages carry
// the path, and a mismatch is refused as accessDenied.
constexpr int64_t kPatient = 7;
const std::string kBase = "/doctor/patients/7/";

/// A lower-case UUID, distinct for each `n` below 65 536.
std::string uuid(int n) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f0000";
    // Writes n as four hex digits over the final "0000", lowest digit last: 5000 is 0x1388, so the
    // text ends in 1388.
    for (int digit = 0; digit < 4; ++digit) text[35 - digit] = kHex[(n >> (4 * digit)) & 15];
    return text;
}

// The fixed part of the UUID contains letters, so the result differs from uuid(n) even when n has
// only decimal digits in hex.
std::string upperUUID(int n) {
    std::string text = uuid(n);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The pages give no exact byte count and no digest, so files read from them have both left empty.
// The "12 МБ" on a card is not used.
CabinetFile unsized(std::string name, std::string path) {
    return CabinetFile{std::move(name), std::move(path), std::nullopt, std::nullopt};
}

/// `text` with its first `from` replaced by `to`.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    // `from` must occur in the text: otherwise find gives npos and replace throws
    // std::out_of_range, so a fixture that has drifted cannot pass unmodified.
    return text.replace(text.find(from), from.size(), to);
}

// Numbers run from 0 to count - 1, so `count` itself is the first number still unused.
std::string repeated(int count, const std::function<std::string(int)>& piece) {
    std::string text;
    for (int n = 0; n < count; ++n) text += piece(n);
    return text;
}

// The own imaging page.

std::string ownLink(const std::string& upload) { return "/patient/imaging/uploads/" + upload + "/"; }

// The cover image must lie under the card's own link, so both are built from the same string. The
// name goes in unescaped, which lets a test pass entities or markup.
std::string ownCard(const std::string& link, const std::string& name) {
    return "<a class=\"cd-card\" href=\"" + link + "\">\n  <img src=\"" + link + "cover/\" alt=\"\">\n  <h2>" + name +
           "</h2>\n  <p>12 МБ</p>\n</a>\n";
}

std::string ownCard(int n, const std::string& name = "scan.dcm") { return ownCard(ownLink(uuid(n)), name); }

std::string ownPage(const std::string& cards) {
    // The navigation link carries the same class and href start as a card but stands before the
    // region, so a reader that searched the whole page would trip over it.
    return "<!doctype html><html><body>\n<nav><a class=\"cd-card\" href=\"/patient/\">Назад</a></nav>\n"
           "<main data-dicom-upload class=\"cd-gallery\">\n" +
           cards + "</main>\n<footer></footer></body></html>";
}

// The page links to an upload under /patient/imaging/uploads/, but the resulting file has this
// path with the same UUID.
std::string ownFile(int n) { return "/patient/files/" + uuid(n) + "/"; }

TEST(CabinetOwnImagingPage, AppendsTheUploadsNotListedYet) {
    const OmbriskImages listed{{{"МРТ.dcm", ownFile(1), 2048, kDigest}}, true};
    const std::string page = ownPage(ownCard(2, "КТ грудной клетки.zip") + ownCard(1, "другое имя.dcm") +
                                     ownCard(3, "  фото &amp; заметки.jpg ") + ownCard(2, "повтор.zip"));
    // Files already listed keep their place, name, size and digest, and new ones follow in page
    // order. Card 1 is skipped because its path is listed, despite its other name, and the second
    // card 2 is dropped in favour of the first. The limited flag passes through unchanged.
    EXPECT_EQ(appendingOwnGallery(listed, page),
              (OmbriskImages{{
                                 {"МРТ.dcm", ownFile(1), 2048, kDigest},
                                 unsized("КТ грудной клетки.zip", ownFile(2)),
                                 unsized("фото & заметки.jpg", ownFile(3)),
                             },
                             true}));
    // Nothing outside the region, and an empty region adds nothing.
    EXPECT_EQ(appendingOwnGallery(OmbriskImages{}, ownPage("")), OmbriskImages{});
}

TEST(CabinetOwnImagingPage, EntitiesAreDecodedOnceAmpersandLast) {
    // Decoding the ampersand first would turn "&amp;lt;" into "&lt;" and then into "<". Only the
    // five spellings seen in the first four rows are decoded; upper-case &AMP;, decimal &#39; and
    // &nbsp; stay as written.
    const std::pair<std::string, std::string> cases[] = {
        {"&amp;lt;.dcm", "&lt;.dcm"},
        {"&lt;1&gt;.dcm", "<1>.dcm"},
        {"&quot;МРТ&quot; &#x27;2024&#x27;.dcm", "\"МРТ\" '2024'.dcm"},
        {"a&amp;amp;b", "a&amp;b"},
        {"&AMP; &#39; &nbsp;", "&AMP; &#39; &nbsp;"},
    };
    for (const auto& [written, name] : cases) {
        const OmbriskImages images = appendingOwnGallery({}, ownPage(ownCard(1, written)));
        // An assertion that stops the test, because files[0] is read next.
        ASSERT_EQ(images.files.size(), 1u) << written;
        EXPECT_EQ(images.files[0].name, name) << written;
    }
}

TEST(CabinetOwnImagingPage, FiveThousandCardsAtMost) {
    const std::string fiveThousand = repeated(5000, [](int n) { return ownCard(n); });
    EXPECT_EQ(appendingOwnGallery({}, ownPage(fiveThousand)).files.size(), 5000u);
    // Card 5000 has a new UUID, as the first 5000 use 0 to 4999. At 222 bytes a card the page is
    // about 1.1 MB, well below the 4 MiB page limit, so the count alone causes the refusal.
    EXPECT_EQ(failureOf([&] { appendingOwnGallery({}, ownPage(fiveThousand + ownCard(5000))); }),
              SessionFailure::tooLarge);
}

TEST(CabinetOwnImagingPage, Failures) {
    const std::string link = ownLink(uuid(1));
    const std::string card = ownCard(1);
    // The card is the text between the end of its start anchor and its end anchor.
    const std::size_t cardRoom = 8192 - (card.size() - std::string("<a class=\"cd-card\" href=\"").size() -
                                         std::string("</a>\n").size());
    // The default card is 222 bytes, less 25 for the start anchor and 5 for the end, which leaves
    // 192 and makes cardRoom 8000. Padding by 8000 gives exactly 8192 and is accepted; the table
    // below adds one more space and is refused.
    EXPECT_EQ(appendingOwnGallery({}, ownPage(replacedOnce(card, "<h2>", std::string(cardRoom, ' ') + "<h2>")))
                  .files.size(),
              1u);

    struct FailureCase {
        const char* what;
        std::string page;
        SessionFailure failure;
    };
    // Broken structure or an unusable name gives invalidResponse, while a readable link that is
    // not exactly the lower-case upload path gives accessDenied. In the last row the href has no
    // closing quote, so there is no link to judge and the structure fails first. The byte 0xC3
    // opens a two-byte UTF-8 sequence that the following dot cannot complete. The 4,194,305 added
    // spaces exceed 4 MiB (4,194,304 bytes) on their own.
    const FailureCase cases[] = {
        {"no region", "<main class=\"cd-gallery\">" + card + "</main>", SessionFailure::invalidResponse},
        {"region not closed", "<main data-dicom-upload >" + card, SessionFailure::invalidResponse},
        {"card not closed", ownPage("<a class=\"cd-card\" href=\"" + link + "\"><img src=\"" + link +
                                    "cover/\"><h2>a.dcm</h2>"),
         SessionFailure::invalidResponse},
        {"card over 8192 bytes", ownPage(replacedOnce(card, "<h2>", std::string(cardRoom + 1, ' ') + "<h2>")),
         SessionFailure::invalidResponse},
        {"no cover", ownPage("<a class=\"cd-card\" href=\"" + link + "\"><h2>a.dcm</h2></a>"),
         SessionFailure::invalidResponse},
        {"another upload's cover", ownPage("<a class=\"cd-card\" href=\"" + link + "\"><img src=\"" +
                                           ownLink(uuid(2)) + "cover/\"><h2>a.dcm</h2></a>"),
         SessionFailure::invalidResponse},
        {"no name", ownPage("<a class=\"cd-card\" href=\"" + link + "\"><img src=\"" + link + "cover/\"></a>"),
         SessionFailure::invalidResponse},
        {"name element with attributes", ownPage(replacedOnce(card, "<h2>", "<h2 class=\"t\">")),
         SessionFailure::invalidResponse},
        {"markup in the name", ownPage(ownCard(1, "<b>a.dcm</b>")), SessionFailure::invalidResponse},
        {"name \"..\"", ownPage(ownCard(1, "..")), SessionFailure::invalidResponse},
        {"name with \"/\"", ownPage(ownCard(1, "a/b.dcm")), SessionFailure::invalidResponse},
        {"blank name", ownPage(ownCard(1, " \n ")), SessionFailure::invalidResponse},
        {"page not UTF-8", ownPage(ownCard(1, "a\xc3.dcm")), SessionFailure::invalidResponse},
        {"page over 4 MiB", ownPage(card) + std::string(4'194'305, ' '), SessionFailure::invalidResponse},
        {"upper-case UUID", ownPage(ownCard(ownLink(upperUUID(1)), "a.dcm")), SessionFailure::accessDenied},
        {"UUID without hyphens", ownPage(ownCard("/patient/imaging/uploads/3f2b8c1e9a4d4e6f8b2a1c3d5e7f0001/", "a")),
         SessionFailure::accessDenied},
        {"link without its final \"/\"", ownPage(ownCard("/patient/imaging/uploads/" + uuid(1), "a.dcm")),
         SessionFailure::accessDenied},
        {"link under another path", ownPage(ownCard("/patient/files/" + uuid(1) + "/", "a.dcm")),
         SessionFailure::accessDenied},
        {"link with more after the UUID", ownPage(ownCard(link + "x/", "a.dcm")), SessionFailure::accessDenied},
        {"card that is only its link", ownPage("<a class=\"cd-card\" href=\"" + link + "</a>"),
         SessionFailure::invalidResponse},
    };
    for (const FailureCase& c : cases)
        EXPECT_EQ(failureOf([&] { appendingOwnGallery({}, c.page); }), c.failure) << c.what;
}

// A doctor's imaging page and patient page.

std::string doctorCard(const std::string& link, const std::string& name) {
    // Unlike the own page, the card is an article whose name precedes its link, and it has no
    // cover.
    return "<article class=\"cd-card\">\n  <h2>" + name + "</h2>\n  <a class=\"button\" href=\"" + link +
           "\">Открыть</a>\n</article>\n";
}

std::string doctorCard(int n, const std::string& name = "scan.dcm") {
    return doctorCard(kBase + "imaging/uploads/" + uuid(n) + "/", name);
}

// The link back to the patient is what ties the page to a patient, so passing another base makes a
// page that belongs to someone else.
std::string imagingPage(const std::string& cards, const std::string& base = kBase) {
    return "<html><body><main class=\"cd-workbench\">\n<a href=\"" + base + "\">К пациенту</a>\n" + cards +
           "</main></body></html>";
}

// Shares the class of a card but is a section, not an article, so it marks an empty gallery
// without counting as a card.
const std::string kEmptyState = "<section class=\"cd-card\"><p>Снимков нет</p></section>";

// Imaging uploads are also returned under this path, so a card and a document row with the same
// number name the same file.
std::string documentPath(int n) { return kBase + "documents/" + uuid(n) + "/"; }

std::string documentRow(const std::string& link, const std::string& name, const std::string& preparation) {
    std::string row = "<article class=\"cd-record-row\">\n  <strong>" + name + "</strong>\n  <a href=\"" + link +
                      "\">Открыть</a>\n";
    // The preparation link is what makes a row count as prepared; without it the row is passed
    // over.
    if (!preparation.empty()) row += "  <a href=\"" + preparation + "preparation/\">Подготовка</a>\n";
    return row + "</article>\n";
}

/// A prepared document row; `prepared` false gives a row of another kind.
std::string documentRow(int n, const std::string& name = "выписка.pdf", bool prepared = true) {
    return documentRow(documentPath(n), name, prepared ? documentPath(n) : "");
}

std::string patientPage(const std::string& rows, const std::string& base = kBase) {
    // The summary section has the same class as the documents section, so the region has to be
    // found by its id.
    return "<html><body><section class=\"cd-card\" id=\"summary\"></section>\n"
           "<section class=\"cd-card\" id=\"patient-documents\">\n<a href=\"" +
           base + "imaging/\">Снимки</a>\n" + rows + "</section></body></html>";
}

TEST(CabinetDoctorPages, ImagingCardsThenPreparedDocuments) {
    const std::string gallery = imagingPage(doctorCard(1, "КТ.zip") + doctorCard(2, "МРТ &amp; КТ.dcm"));
    const std::string documents = patientPage(documentRow(3, "выписка.pdf") + documentRow(4, "справка.pdf", false) +
                                              documentRow(5, "заключение.docx") + documentRow(1, "КТ повтор.zip") +
                                              documentRow(6, " фото.JPG "));
    const OmbriskImages images = readDoctorImages(gallery, documents, kPatient);
    // Cards come first, then prepared documents in page order. Row 4 has no preparation link, row
    // 5 is a .docx, and row 1 repeats a card, whose name wins. Row 6 shows that names are trimmed
    // and that the extension check ignores case.
    EXPECT_EQ(images, (OmbriskImages{{
                                         unsized("КТ.zip", documentPath(1)),
                                         unsized("МРТ & КТ.dcm", documentPath(2)),
                                         unsized("выписка.pdf", documentPath(3)),
                                         unsized("фото.JPG", documentPath(6)),
                                     },
                                     false}));

    // Without any prepared row only the imaging files are given.
    EXPECT_EQ(readDoctorImages(gallery, patientPage(documentRow(4, "справка.pdf", false)), kPatient).files,
              (std::vector<CabinetFile>{unsized("КТ.zip", documentPath(1)), unsized("МРТ & КТ.dcm", documentPath(2))}));
    // No imaging card at all needs the empty state.
    EXPECT_EQ(readDoctorImages(imagingPage(kEmptyState), patientPage(documentRow(3)), kPatient).files,
              (std::vector<CabinetFile>{unsized("выписка.pdf", documentPath(3))}));
}

TEST(CabinetDoctorPages, OneHundredOfAnyCountMarksTheListLimited) {
    const auto cards = [](int count) { return repeated(count, [](int n) { return doctorCard(n); }); };
    const auto rows = [](int count, int from, const char* name) {
        // `from` shifts the UUIDs: starting at 60 the rows are new next to 60 cards, while
        // starting at 0 they repeat the cards.
        return repeated(count, [&](int n) { return documentRow(from + n, name); });
    };
    const std::string noRows = patientPage("");
    struct LimitCase {
        const char* what;
        std::string gallery;
        std::string documents;
        std::size_t files;
        bool limited;
    };
    // Reaching 100 cards, 100 prepared rows or 100 merged files sets the flag. Prepared rows are
    // counted before the type filter, so 100 .docx rows give no files and still a limited list.
    // Repeats are counted once: 60 cards with 40 repeated rows stay at 60 files.
    const LimitCase cases[] = {
        {"99 cards", imagingPage(cards(99)), noRows, 99, false},
        {"100 cards", imagingPage(cards(100)), noRows, 100, true},
        {"100 prepared rows, none supported", imagingPage(kEmptyState), patientPage(rows(100, 0, "a.docx")), 0, true},
        {"99 prepared rows", imagingPage(kEmptyState), patientPage(rows(99, 0, "a.pdf")), 99, false},
        {"60 cards and 40 documents", imagingPage(cards(60)), patientPage(rows(40, 60, "a.pdf")), 100, true},
        // The 40 rows are prepared but already listed as imaging files.
        {"60 cards and 40 listed again", imagingPage(cards(60)), patientPage(rows(40, 0, "a.pdf")), 60, false},
    };
    for (const LimitCase& c : cases) {
        const OmbriskImages images = readDoctorImages(c.gallery, c.documents, kPatient);
        EXPECT_EQ(images.files.size(), c.files) << c.what;
        EXPECT_EQ(images.limited, c.limited) << c.what;
    }

    struct FailureCase {
        const char* what;
        std::string gallery;
        std::string documents;
        SessionFailure failure;
    };
    // One past a limit is refused, but not with one failure: too many cards or rows is tooLarge,
    // while too many prepared rows or merged files is invalidResponse. The 501 rows are prepared
    // as well, so tooLarge there shows that the row limit takes precedence.
    const FailureCase failures[] = {
        {"101 cards", imagingPage(cards(101)), noRows, SessionFailure::tooLarge},
        {"501 rows", imagingPage(kEmptyState), patientPage(rows(501, 0, "a.docx")), SessionFailure::tooLarge},
        {"101 prepared rows", imagingPage(kEmptyState), patientPage(rows(101, 0, "a.docx")),
         SessionFailure::invalidResponse},
        {"101 files", imagingPage(cards(60)), patientPage(rows(41, 60, "a.pdf")), SessionFailure::invalidResponse},
    };
    for (const FailureCase& c : failures)
        EXPECT_EQ(failureOf([&] { readDoctorImages(c.gallery, c.documents, kPatient); }), c.failure) << c.what;
}

TEST(CabinetDoctorPages, Failures) {
    // Both pages are valid here, so a row that replaces one of them can fail only through its own
    // change.
    const std::string gallery = imagingPage(doctorCard(1));
    const std::string documents = patientPage(documentRow(2));
    struct FailureCase {
        const char* what;
        std::string gallery;
        std::string documents;
        int64_t patient;
        SessionFailure failure;
    };
    // Links or pages that point to another patient or document give accessDenied, and so does a
    // patient number below 1; missing parts give invalidResponse. Patient 70 is chosen because its
    // path starts like patient 7's, so a comparison that stops before the "/" would accept it. In
    // the row without a link the preparation path stands as bare text: that is enough to make the
    // row prepared, and the missing anchor then fails.
    const FailureCase cases[] = {
        {"patient 0", gallery, documents, 0, SessionFailure::accessDenied},
        {"negative patient", gallery, documents, -7, SessionFailure::accessDenied},
        {"imaging page of another patient", imagingPage(doctorCard(1), "/doctor/patients/70/"), documents, kPatient,
         SessionFailure::accessDenied},
        {"imaging page without its region", "<main>" + doctorCard(1) + "</main>", documents, kPatient,
         SessionFailure::invalidResponse},
        {"no card and no empty state", imagingPage(""), documents, kPatient, SessionFailure::invalidResponse},
        {"the same upload twice", imagingPage(doctorCard(1) + doctorCard(1, "other.dcm")), documents, kPatient,
         SessionFailure::invalidResponse},
        {"card without its end", imagingPage("<article class=\"cd-card\"><h2>a.dcm</h2>"), documents, kPatient,
         SessionFailure::invalidResponse},
        {"card without a link", imagingPage("<article class=\"cd-card\"><h2>a.dcm</h2></article>"), documents,
         kPatient, SessionFailure::invalidResponse},
        {"card without a name", imagingPage(replacedOnce(replacedOnce(doctorCard(1), "<h2>", "<h3>"), "</h2>", "</h3>")),
         documents, kPatient, SessionFailure::invalidResponse},
        {"upper-case imaging link", imagingPage(doctorCard(kBase + "imaging/uploads/" + upperUUID(1) + "/", "a.dcm")),
         documents, kPatient, SessionFailure::accessDenied},
        {"imaging link of another patient",
         imagingPage(doctorCard("/doctor/patients/8/imaging/uploads/" + uuid(1) + "/", "a.dcm")), documents,
         kPatient, SessionFailure::accessDenied},
        {"patient page without its region", gallery, "<section class=\"cd-card\">" + documentRow(2) + "</section>",
         kPatient, SessionFailure::invalidResponse},
        {"patient page of another patient", gallery, patientPage(documentRow(2), "/doctor/patients/8/"), kPatient,
         SessionFailure::accessDenied},
        {"preparation of another document", gallery,
         patientPage(documentRow(documentPath(2), "a.pdf", documentPath(3))), kPatient, SessionFailure::accessDenied},
        {"upper-case document link", gallery,
         patientPage(documentRow(kBase + "documents/" + upperUUID(2) + "/", "a.pdf", documentPath(2))), kPatient,
         SessionFailure::accessDenied},
        {"prepared row without a link", gallery,
         patientPage("<article class=\"cd-record-row\"><strong>a.pdf</strong> href=\"" + documentPath(2) +
                     "preparation/\"</article>"),
         kPatient, SessionFailure::invalidResponse},
        {"prepared row without a name", gallery, patientPage(documentRow(2, "<em>a.pdf</em>")), kPatient,
         SessionFailure::invalidResponse},
        {"prepared row named \"..\"", gallery, patientPage(documentRow(2, "..")), kPatient,
         SessionFailure::invalidResponse},
        {"row without its end", gallery, patientPage("<article class=\"cd-record-row\"><strong>a.pdf</strong>"),
         kPatient, SessionFailure::invalidResponse},
        {"patient page over 4 MiB", gallery, documents + std::string(4'194'305, ' '), kPatient,
         SessionFailure::invalidResponse},
    };
    for (const FailureCase& c : cases)
        EXPECT_EQ(failureOf([&] { readDoctorImages(c.gallery, c.documents, c.patient); }), c.failure) << c.what;

    // Rows of another kind are never looked at, faults and all.
    const std::string otherRows = "<article class=\"cd-record-row\"><p>без ссылки</p></article>" +
                                  documentRow(kBase + "documents/" + upperUUID(2) + "/", "..", "");
    // The single file is the gallery's card. The same upper-case link and the name ".." are
    // refused in the table above, where the rows do have a preparation link.
    EXPECT_EQ(readDoctorImages(gallery, patientPage(otherRows), kPatient).files.size(), 1u);
}

}  // namespace
}  // namespace varnholt
