// The patient's own imaging page: the uploads it shows beyond the upload list.
#include <set>
#include <string>

#include "cabinet/html_anchors.h"
#include "cabinet/ombrisk_images.h"
#include "cabinet/session_failure.h"
#include "cabinet/upload_record.h"

namespace varnholt {

namespace {

// The anchor stops inside the opening tag, so the region begins with the rest of that tag's
// attributes.
constexpr std::string_view kRegionStart = "<main data-dicom-upload ";
constexpr std::string_view kRegionEnd = "</main>";
constexpr std::string_view kCardStart = "<a class=\"cd-card\" href=\"";
constexpr std::string_view kCardEnd = "</a>";
constexpr std::string_view kLinkPrefix = "/patient/imaging/uploads/";
constexpr std::size_t kMaximumCards = 5000;

}  // namespace

// Works on a copy, so `images` keeps its files, their order and its `limited` flag, and new files
// follow in page order. One bad card throws and discards the whole result.
OmbriskImages appendingOwnGallery(const OmbriskImages& images, std::string_view page) {
    const std::string_view region = cabinet_html::region(cabinet_html::pageText(page), kRegionStart, kRegionEnd);
    const auto cards = cabinet_html::cards(region, kCardStart, kCardEnd, kMaximumCards);

    OmbriskImages result = images;
    std::set<std::string, std::less<>> known;
    for (const CabinetFile& file : images.files) known.insert(file.path);
    for (const std::string_view card : cards) {
        // The card start ends with the quote that opens the link.
        const std::string_view link = card.substr(0, card.find('"'));
        const std::string_view upload = cabinet_html::identifier(link, kLinkPrefix);
        // The cover address must repeat the card's own link, which ties the picture and the name
        // to the same upload.
        if (card.find("<img src=\"" + std::string(link) + "cover/\"") == std::string_view::npos)
            throw SessionError(SessionFailure::invalidResponse);
        std::string name = cabinet_html::label(card, "h2");
        std::string path = ownFilePath(upload);
        // Catches uploads already listed as well as cards repeated on the page. It comes after the
        // checks, so a duplicate card must still be well formed.
        if (!known.insert(path).second) continue;
        result.files.push_back(CabinetFile{std::move(name), std::move(path), std::nullopt, std::nullopt});
    }
    return result;
}

}  // namespace varnholt
