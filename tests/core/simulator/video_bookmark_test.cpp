// Video bookmarks: trimming of the note, a non-finite media time, the preference form and
// the refusal to write a number JSON cannot hold.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/video_bookmark.h"

namespace varnholt {

namespace {

using nlohmann::json;

// Give this only notes with visible text, because a blank one yields an empty optional that must
// not be dereferenced. The quarter second is exact in a double, so dates can be compared for
// equality after a round trip.
VideoBookmark sample(std::string note, double seconds = 12.5) {
    return *VideoBookmark::make(note, "movie-1", seconds, SurgicalTool::kerrison, Timestamp{7.0e8 + 0.25});
}

TEST(SimulatorBookmark, BlankNotesAddNothing) {
    // The last note consists of a no-break space, a line separator and an ideographic space, so
    // trimming must know Unicode blanks and not only the ASCII ones.
    for (const char* note : {"", "   ", " \n\t\r ", "\u00A0\u2028\u3000"})
        EXPECT_FALSE(VideoBookmark::make(note, "m", 1, SurgicalTool::pointer, {})) << note;
}

TEST(SimulatorBookmark, NoteIsTrimmed) {
    EXPECT_EQ(sample("  слово \n").text, "слово");
    // Only the ends are trimmed; the double space between the words stays.
    EXPECT_EQ(sample("\u2003две  части\u00A0").text, "две  части");
    EXPECT_EQ(trimmedNote("\xFF "), "\xFF");  // a malformed byte is kept, not trimmed
    const VideoBookmark bookmark = sample("Отметка кадра");
    EXPECT_EQ(bookmark.tool, "kerrison");
    EXPECT_EQ(bookmark.sourceID, "movie-1");
    EXPECT_EQ(bookmark.seconds, 12.5);
}

// The identifier is new on each call and does not depend on the content.
TEST(SimulatorBookmark, SameNoteTwiceGetsTwoIdentifiers) { EXPECT_NE(sample("a").id, sample("a").id); }

TEST(SimulatorBookmark, NonFiniteTimeIsStoredAsZero) {
    for (double seconds :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        const VideoBookmark bookmark = sample("note", seconds);
        EXPECT_EQ(bookmark.seconds, 0.0);
        // The round trip shows that the stored zero can be saved, whereas the encoder would throw
        // on the original value.
        const auto back = decodeBookmarksFromPreferences(encodeBookmarksForPreferences({bookmark}));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].seconds, 0.0);
    }
}

TEST(SimulatorBookmark, EncoderRefusesNonFiniteNumbers) {
    VideoBookmark bookmark = sample("note");
    // Assigned directly, since make would turn it into zero.
    bookmark.seconds = std::nan("");
    // One bad entry makes the whole array fail, even after a good one.
    EXPECT_THROW(encodeBookmarksForPreferences({sample("ok"), bookmark}), DataEncodingError);
    EXPECT_THROW(toJSON(bookmark, DateCoding::iso8601), DataEncodingError);
    // The time is made valid again so that the infinite date is the only fault.
    bookmark.seconds = 1;
    bookmark.date = Timestamp{std::numeric_limits<double>::infinity()};
    EXPECT_THROW(encodeBookmarksForPreferences({bookmark}), DataEncodingError);
}

TEST(SimulatorBookmark, PreferenceFormRoundTripsInOrder) {
    const std::vector<VideoBookmark> bookmarks = {sample("первая"), sample("вторая", 3)};
    const std::string text = encodeBookmarksForPreferences(bookmarks);
    const json stored = json::parse(text);
    EXPECT_EQ(stored[0].size(), 6u);
    // Preferences keep the date as a plain number with its fraction, unlike the journal's ISO
    // text, which drops it.
    EXPECT_EQ(stored[0]["date"], 7.0e8 + 0.25);
    const auto back = decodeBookmarksFromPreferences(text);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].id, bookmarks[i].id);
        EXPECT_EQ(back[i].text, bookmarks[i].text);
        EXPECT_EQ(back[i].seconds, bookmarks[i].seconds);
        EXPECT_EQ(back[i].date, bookmarks[i].date);
        EXPECT_EQ(back[i].tool, "kerrison");
    }
}

TEST(SimulatorBookmark, OneBrokenEntryDiscardsTheArray) {
    json stored = json::parse(encodeBookmarksForPreferences({sample("a"), sample("b")}));
    stored[1].erase("tool");
    EXPECT_THROW(decodeBookmarksFromPreferences(stored.dump()), DataDecodingError);
    stored = json::parse(encodeBookmarksForPreferences({sample("a")}));
    // A null time must be refused and not read as zero.
    stored[0]["seconds"] = nullptr;
    EXPECT_THROW(decodeBookmarksFromPreferences(stored.dump()), DataDecodingError);
    // Valid JSON, but an object where an array is required.
    EXPECT_THROW(decodeBookmarksFromPreferences("{}"), DataDecodingError);
}

}  // namespace

}  // namespace varnholt
