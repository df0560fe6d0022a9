// The two request texts of the pain history and the identifier test they rely on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pain/pain_history.h"
#include "pain_bodies.h"

namespace varnholt {
namespace {

using namespace pain_bodies;

// PainHistory::path builds the request text from a grant, a page number and an optional record
// identifier, and raises Error with invalidRequest when one of them is not acceptable. The
// identifier goes through the same rules as detail::validID, which is tested here directly with
// its edge cases. The last test covers Details::title, which takes its text from the identifier
// without asking whether it is valid.
constexpr char kGrant[] = "c0ffee00-1234-4abc-9def-0123456789ab";
constexpr char kUpperGrant[] = "C0FFEE00-1234-4ABC-9DEF-0123456789AB";

// With a record identifier the text holds just the frame parameter; the kind and page are left
// out. The colons of a map version are escaped as %3A, while an observation identifier needs no
// escaping.
TEST(PainHistoryPath, RequestTexts) {
    const std::string root = std::string("/care/grants/") + kGrant + "/atlas/history/?";
    const struct {
        std::string grant;
        int64_t page;
        std::optional<std::string> frame;
        std::string text;
    } cases[] = {
        {kGrant, 1, std::nullopt, root + "kind=all&page=1"},
        {kGrant, 200, std::nullopt, root + "kind=all&page=200"},
        // The grant is written as given; the session's allow-list decides on its case.
        {kUpperGrant, 7, std::nullopt, std::string("/care/grants/") + kUpperGrant + "/atlas/history/?kind=all&page=7"},
        {kGrant, 1, mapVersion(3), root + "frame=draft%3A" + kMap + "%3A3"},
        {kGrant, 200, kObservation, root + "frame=" + kObservation},
    };
    for (const auto& c : cases) EXPECT_EQ(PainHistory::path(c.grant, c.page, c.frame), c.text) << c.text;
}

// The page number is checked even when a record is asked for and the number would not appear in
// the text. An empty identifier is a value that was given, so it is refused and not treated as
// absent.
TEST(PainHistoryPath, RefusedRequests) {
    const struct {
        std::string grant;
        int64_t page;
        std::optional<std::string> frame;
    } cases[] = {
        {kGrant, 0, std::nullopt},
        {kGrant, 201, std::nullopt},
        {kGrant, -1, std::nullopt},
        {kGrant, 0, mapVersion(3)},  // the page range holds for a record too
        {kGrant, 201, kObservation},
        {"", 1, std::nullopt},
        {"c0ffee0012344abc9def0123456789ab", 1, std::nullopt},
        {std::string("{") + kGrant + "}", 1, std::nullopt},
        {kGrant, 1, std::string("draft:") + kMap + ":07"},
        {kGrant, 1, std::string("")},
    };
    for (const auto& c : cases) {
        try {
            PainHistory::path(c.grant, c.page, c.frame);
            // Reached when the call returns, which means that a request was accepted that should
            // have been refused.
            ADD_FAILURE() << c.grant << " page " << c.page << " frame " << c.frame.value_or("none");
        } catch (const PainHistory::Error& error) {
            EXPECT_EQ(error.failure(), PainHistory::Failure::invalidRequest);
        }
    }
}

// An identifier is either a bare UUID or "draft:", a UUID, a colon and a version. The version is a
// plain decimal from 1 to 9223372036854775807, without sign, space or leading zero. Hex letters
// may have either case, but the word draft must be in lower case.
TEST(PainHistoryPath, RecordIdentifiers) {
    const std::string draft = std::string("draft:") + kMap + ":";
    const std::pair<std::string, bool> cases[] = {
        {kObservation, true},
        {"0B9E8D7C-6F5A-4B3C-9D2E-1F0A9B8C7D6E", true},
        {mapVersion(1), true},
        {"draft:6A1F0C2E-3B4D-4C5E-8F70-9A1B2C3D4E5F:2", true},
        {draft + "9223372036854775807", true},
        {draft + "0", false},
        {draft + "07", false},
        {draft + "+7", false},
        {draft + "-7", false},
        {draft + " 7", false},
        {draft + "7 ", false},
        {draft, false},                          // an empty version piece
        {draft + "9223372036854775808", false},  // beyond 64 bits
        {draft + "1:2", false},                  // a fourth piece
        {draft + "1:", false},
        {std::string("Draft:") + kMap + ":1", false},
        {std::string("draft:") + kMap + "x:1", false},
        {"draft::1", false},
        {std::string("draft:") + kMap, false},
        {draft + std::string(22, '1'), false},  // 65 characters
        {std::string(kObservation) + " ", false},
        {"", false},
    };
    for (const auto& [id, valid] : cases) EXPECT_EQ(PainHistory::detail::validID(id), valid) << id;
}

// A title depends on the lower-case prefix "draft:" and then on the last piece that is not empty.
// An identifier that validID refuses still gets a title, as the one ending in "12:" shows.
TEST(PainHistoryPath, RecordTitles) {
    const std::pair<std::string, std::string> cases[] = {
        {mapVersion(3), "Версия 3"},
        {mapVersion(120), "Версия 120"},
        {kObservation, "Наблюдение"},
        {std::string("draft:") + kMap + ":12:", "Версия 12"},  // the last piece that is not empty
        {"Draft:x:3", "Наблюдение"},
    };
    for (const auto& [id, title] : cases) {
        PainHistory::Details details;
        details.id = id;
        EXPECT_EQ(details.title(), title) << id;
    }
}

}  // namespace
}  // namespace varnholt
