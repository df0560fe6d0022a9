// A doctor's view of one patient: the imaging page's uploads and the patient page's
// prepared documents.
#include <algorithm>
#include <set>
#include <string>

#include "cabinet/html_anchors.h"
#include "cabinet/ombrisk_images.h"
#include "cabinet/session_failure.h"

namespace varnholt {

namespace {

// Bounds the merged list and the prepared rows; reaching it exactly marks the result as limited.
constexpr std::size_t kListCap = 100;

namespace imaging {
constexpr std::string_view kRegionStart = "<main class=\"cd-workbench\">";
constexpr std::string_view kRegionEnd = "</main>";
constexpr std::string_view kCardStart = "<article class=\"cd-card\">";
constexpr std::string_view kCardEnd = "</article>";
constexpr std::string_view kEmptyState = "<section class=\"cd-card\">";
constexpr std::string_view kLinkStart = "<a class=\"button\" href=\"";
constexpr std::size_t kMaximumCards = 100;
}  // namespace imaging

namespace documents {
constexpr std::string_view kRegionStart = "<section class=\"cd-card\" id=\"patient-documents\">";
constexpr std::string_view kRegionEnd = "</section>";
constexpr std::string_view kRowStart = "<article class=\"cd-record-row\">";
constexpr std::string_view kRowEnd = "</article>";
// The closing quote makes this match the end of an attribute value, not the same words further
// inside a path.
constexpr std::string_view kRowFilter = "/preparation/\"";
constexpr std::string_view kLinkStart = "<a href=\"";
constexpr std::size_t kMaximumRows = 500;
}  // namespace documents

bool contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

}  // namespace

OmbriskImages readDoctorImages(std::string_view gallery, std::string_view documentsPage, int64_t patientID) {
    if (patientID <= 0) throw SessionError(SessionFailure::accessDenied);
    const std::string base = "/doctor/patients/" + std::to_string(patientID) + "/";

    OmbriskImages images;
    std::set<std::string, std::less<>> seen;

    const std::string_view imagingRegion =
        cabinet_html::region(cabinet_html::pageText(gallery), imaging::kRegionStart, imaging::kRegionEnd);
    // The region must link back to this very patient. For patient 12 the text sought is
    // href="/doctor/patients/12/" with its closing quote, so a link to a page further below does
    // not count.
    if (!contains(imagingRegion, "href=\"" + base + "\"")) throw SessionError(SessionFailure::accessDenied);
    const auto cards = cabinet_html::cards(imagingRegion, imaging::kCardStart, imaging::kCardEnd, imaging::kMaximumCards);
    // No cards is a valid answer only together with the empty-state section; otherwise the markup
    // is not the expected one.
    if (cards.empty() && !contains(imagingRegion, imaging::kEmptyState))
        throw SessionError(SessionFailure::invalidResponse);
    for (const std::string_view card : cards) {
        const std::string_view link = cabinet_html::linkAfter(card, imaging::kLinkStart);
        // The temporary prefix may die after this call, because identifier returns a view into the
        // link, which itself points into the gallery text.
        const std::string_view upload = cabinet_html::identifier(link, base + "imaging/uploads/");
        // The upload's identifier is carried over into a documents path, so the same file found on
        // the patient page below has an equal path and is recognised.
        std::string path = base + "documents/" + std::string(upload) + "/";
        // A repeat among the imaging cards is an error, whereas a document already seen is merely
        // skipped further down.
        if (!seen.insert(path).second) throw SessionError(SessionFailure::invalidResponse);
        images.files.push_back(CabinetFile{cabinet_html::label(card, "h2"), std::move(path), std::nullopt, std::nullopt});
    }

    const std::string_view documentsRegion =
        cabinet_html::region(cabinet_html::pageText(documentsPage), documents::kRegionStart, documents::kRegionEnd);
    // The documents region proves its patient in the same way, through the link to that patient's
    // imaging page.
    if (!contains(documentsRegion, "href=\"" + base + "imaging/\"")) throw SessionError(SessionFailure::accessDenied);
    std::size_t prepared = 0;
    for (const std::string_view row :
         cabinet_html::cards(documentsRegion, documents::kRowStart, documents::kRowEnd, documents::kMaximumRows)) {
        if (!contains(row, documents::kRowFilter)) continue;
        const std::string_view link = cabinet_html::linkAfter(row, documents::kLinkStart);
        const std::string_view document = cabinet_html::identifier(link, base + "documents/");
        std::string path = base + "documents/" + std::string(document) + "/";
        // The row's preparation link must belong to the same document as its first link, or the
        // row is refused.
        if (!contains(row, "href=\"" + path + "preparation/\"")) throw SessionError(SessionFailure::accessDenied);
        // Counted before the name and duplicate filters, so that the cap reflects the rows found
        // and not the files kept.
        ++prepared;
        std::string name = cabinet_html::label(row, "strong");
        // The name is tested first, so an unsupported file never enters the set of seen paths.
        if (!supportedCabinetFile(name, "") || !seen.insert(path).second) continue;
        images.files.push_back(CabinetFile{std::move(name), std::move(path), std::nullopt, std::nullopt});
    }

    // The cap applies to both sources together: 60 uploads and 50 further documents make 110 and
    // fail.
    if (images.files.size() > kListCap || prepared > kListCap) throw SessionError(SessionFailure::invalidResponse);
    // None of the three counts can exceed the cap by now, so equality means that at least one has
    // reached it and more may exist.
    images.limited = std::max({cards.size(), prepared, images.files.size()}) == kListCap;
    return images;
}

}  // namespace varnholt
