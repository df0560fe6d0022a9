/*
 * Checks how DICOMSeries gathers documents into series, names and splits them, and puts their
 * frames in display order. Each case lists URLs and tags, documentsOf turns them into in-memory
 * documents, and DICOMSeries::group or frames does the work. The result is then flattened by
 * describe or frameIDs into strings, so one comparison covers membership, order and key text
 * together. The title and frame tests build a DICOMSeries or DICOMFrame directly and so do not
 * depend on grouping. The cases share no state and can run in any order.
 */
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dicom/dicom_series.h"
#include "memory_documents.h"

namespace varnholt {

namespace {

struct Listed {
    std::string url;
    DICOMTags tags;
    // Defaulted so that a row can be written as {url, tags}. A row gives this only when single
    // frames of a multi-frame document carry their own tags; the entry at position i belongs to
    // frame i.
    std::vector<DICOMTags> frameTags = {};
};

// Keeps the order of the rows, which matters: several cases check that a series holds its
// documents in input order.
std::vector<DICOMDocumentRef> documentsOf(const std::vector<Listed>& listed) {
    std::vector<DICOMDocumentRef> documents;
    for (const auto& item : listed) documents.push_back(memoryDocument(item.url, item.tags, item.frameTags));
    return documents;
}

/// "id: url url …" per series, to compare a whole grouping at once.
std::vector<std::string> describe(const std::vector<DICOMSeries>& series) {
    std::vector<std::string> lines;
    for (const auto& one : series) {
        std::string line = one.id + ":";
        for (const auto& document : one.documents) line += " " + document->url;
        lines.push_back(line);
    }
    return lines;
}

// A frame's id is its document's URL, "#" and the frame index, so the list shows both the order
// and how each document was expanded into frames.
std::vector<std::string> frameIDs(const std::vector<DICOMFrame>& frames) {
    std::vector<std::string> ids;
    for (const auto& frame : frames) ids.push_back(frame.id());
    return ids;
}

// 0020000d is the Study Instance UID and 0020000e the Series Instance UID, the first two parts of
// a series key.
DICOMTags uids(const char* study, const char* series) { return {{"0020000d", study}, {"0020000e", series}}; }

/// A document of series 1.2 of study 1.1 with the given SOP Instance UID.
DICOMTags instance(const char* uid) { return withTags(uids("1.1", "1.2"), {{"00080018", uid}}); }

/// An orientation tilted about the x axis so that its normal meets +z with this cosine.
std::string tiltedOrientation(double cosine) {
    // Keeps the column direction (0, cosine, sine) at unit length. Its cross product with the row
    // direction (1, 0, 0) is (0, -sine, cosine), so the z part of the normal is exactly the cosine
    // asked for.
    const double sine = std::sqrt(1 - cosine * cosine);
    // 17 significant digits carry a double through text unchanged; fewer could blur cosines as
    // close to 1 as 0.999995.
    return fmt::format("1\\0\\0\\0\\{:.17g}\\{:.17g}", cosine, sine);
}

}  // namespace

// The key is study|series|echo|temporal position|image type, and the bars stay when a part is
// empty. A missing or empty series UID is replaced by the document's URL, so such documents never
// join each other.
TEST(DICOMSeriesGroup, KeysJoinAndSeparateDocuments) {
    // Fills every part of the key, so that each "separates" row changes exactly one part and a
    // split can only come from that part.
    const DICOMTags base =
        withTags(uids("1.1", "1.2"), {{"00180086", "1"}, {"00200100", "4"}, {"00080008", "ORIGINAL\\PRIMARY\\M"}});
    struct Case {
        const char* name;
        std::vector<Listed> documents;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"same key joins in input order",
         {{"file:///b", base}, {"file:///a", base}},
         {"1.1|1.2|1|4|ORIGINAL\\PRIMARY\\M: file:///b file:///a"}},
        {"image type separates",
         {{"file:///a", base}, {"file:///b", withTags(base, {{"00080008", "ORIGINAL\\PRIMARY\\P"}})}},
         {"1.1|1.2|1|4|ORIGINAL\\PRIMARY\\M: file:///a", "1.1|1.2|1|4|ORIGINAL\\PRIMARY\\P: file:///b"}},
        {"echo separates",
         {{"file:///a", base}, {"file:///b", withTags(base, {{"00180086", "2"}})}},
         {"1.1|1.2|1|4|ORIGINAL\\PRIMARY\\M: file:///a", "1.1|1.2|2|4|ORIGINAL\\PRIMARY\\M: file:///b"}},
        {"temporal position separates",
         {{"file:///a", base}, {"file:///b", withTags(base, {{"00200100", "5"}})}},
         {"1.1|1.2|1|4|ORIGINAL\\PRIMARY\\M: file:///a", "1.1|1.2|1|5|ORIGINAL\\PRIMARY\\M: file:///b"}},
        {"absent attributes give empty parts",
         {{"file:///a", uids("1.1", "1.2")}, {"file:///b", uids("1.1", "1.2")}},
         {"1.1|1.2|||: file:///a file:///b"}},
        {"no series UID: a series of its own",
         {{"file:///a", uids("1.1", "1.2")},
          {"file:///b", {{"0020000d", "1.1"}}},
          {"file:///c", {{"0020000d", "1.1"}, {"0020000e", ""}}}},
         {"1.1|1.2|||: file:///a", "1.1|file:///b|||: file:///b", "1.1|file:///c|||: file:///c"}},
        {"no study UID: the URL stands in", {{"file:///a", {{"0020000e", "1.2"}}}}, {"file:///a|1.2|||: file:///a"}},
        {"non-images are dropped",
         {{"file:///a", withTags(uids("1.1", "1.2"), {{"00280010", "0"}})},
          {"file:///b", withTags(uids("1.1", "1.2"), {{"00280011", "x"}})},
          {"file:///c", withTags(uids("1.1", "1.2"), {{"00280008", "0"}})},
          {"file:///d", uids("1.1", "1.2")}},
         {"1.1|1.2|||: file:///d"}},
        {"a lone non-image forms no series",
         {{"file:///a", withTags(uids("1.1", "1.2"), {{"00280010", "16385"}})}},
         {}},
        {"no documents", {}, {}},
        {"a second copy of an instance counts once, the first in input order",
         {{"file:///cd/a", instance("1.9.1")},
          {"file:///cd/b", instance("1.9.2")},
          {"file:///a", instance("1.9.1")},
          {"file:///b", instance("1.9.2")},
          {"file:///c", instance("1.9.3")}},
         {"1.1|1.2|||: file:///cd/a file:///cd/b file:///c"}},
        {"one instance UID in two series counts in each",
         {{"file:///a", instance("1.9.1")}, {"file:///b", withTags(instance("1.9.1"), {{"00180086", "2"}})}},
         {"1.1|1.2|2||: file:///b", "1.1|1.2|||: file:///a"}},
        {"documents without an instance UID all count",
         {{"file:///a", uids("1.1", "1.2")},
          {"file:///b", uids("1.1", "1.2")},
          {"file:///c", instance("")},
          {"file:///d", instance("")}},
         {"1.1|1.2|||: file:///a file:///b file:///c file:///d"}},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(DICOMSeries::group(documentsOf(c.documents))), c.expected) << c.name;
}

TEST(DICOMSeriesGroup, OrdersBySeriesNumberThenKey) {
    const auto numbered = [](const char* series, const char* number) {
        DICOMTags tags = uids("1.1", series);
        // A null number leaves 00200011, the Series Number, absent rather than empty.
        if (number) tags["00200011"] = number;
        return Listed{fmt::format("file:///{}", series), tags};
    };
    // The series UIDs run downwards, so series with equal numbers must come out in reverse of the
    // input; that proves the key breaks ties, not the input order. "+9" before "10" but after "1"
    // shows that numbers are compared as integers, not as text.
    const auto series = DICOMSeries::group(documentsOf({
        numbered("9", nullptr),
        numbered("8", "1"),
        numbered("7", "-2"),
        numbered("6", "1"),
        numbered("5", "abc"),
        numbered("4", "10"),
        numbered("3", "+9"),
        numbered("2", "1.5"),
    }));
    std::vector<std::string> ids;
    for (const auto& one : series) ids.push_back(one.id);
    // -2; then 0 (absent, "abc", "1.5") by key; 1 by key; 9; 10.
    EXPECT_EQ(ids, (std::vector<std::string>{"1.1|7|||", "1.1|2|||", "1.1|5|||", "1.1|9|||", "1.1|6|||", "1.1|8|||",
                                             "1.1|3|||", "1.1|4|||"}));
}

// The limit counts frames, not documents, and a document is never divided. Parts fill in input
// order: 60000 + 40000 is exactly 100000 and stays whole, while 60000 + 40001 opens a second part.
// In {1, 100000, 3} neither neighbour fits beside the middle document, which gives three parts.
// The "part-" suffix appears only when there is more than one part.
TEST(DICOMSeriesGroup, SplitsAbove100000Frames) {
    struct Case {
        std::vector<int> frameCounts;
        std::vector<std::string> expected;
    };
    // Study, series and image type "K"; no echo, no temporal position.
    const std::vector<Case> cases = {
        {{100000}, {"K|K|||K: file:///0"}},
        {{60000, 40000}, {"K|K|||K: file:///0 file:///1"}},
        {{60000, 40001}, {"K|K|||K|part-0: file:///0", "K|K|||K|part-1: file:///1"}},
        {{60000, 40000, 1}, {"K|K|||K|part-0: file:///0 file:///1", "K|K|||K|part-1: file:///2"}},
        {{1, 100000, 3}, {"K|K|||K|part-0: file:///0", "K|K|||K|part-1: file:///1", "K|K|||K|part-2: file:///2"}},
    };
    for (const auto& c : cases) {
        std::vector<Listed> listed;
        for (size_t i = 0; i < c.frameCounts.size(); ++i)
            listed.push_back({fmt::format("file:///{}", i),
                              {{"0020000d", "K"},
                               {"0020000e", "K"},
                               {"00080008", "K"},
                               {"00280010", "1"},
                               {"00280011", "1"},
                               {"00280008", std::to_string(c.frameCounts[i])}}});
        EXPECT_EQ(describe(DICOMSeries::group(documentsOf(listed))), c.expected)
            << c.frameCounts.size() << " documents";
    }
}

TEST(DICOMSeriesGroup, SplitsOneHundredFiftyThousandSlices) {
    const DICOMTags shared = withTags(uids("1.1", "1.2"), {{"00280010", "1"}, {"00280011", "1"}});
    std::vector<DICOMDocumentRef> documents;
    documents.reserve(150'000);
    // The shared tags hold no SOP Instance UID, so no document is dropped as a second copy, and no
    // Number of Frames, so each counts as one frame.
    for (int i = 0; i < 150'000; ++i) documents.push_back(memoryDocument(std::to_string(i), shared));

    const auto series = DICOMSeries::group(documents);
    // Must stop the test on failure, because the lines below index both parts.
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].id, "1.1|1.2||||part-0");
    EXPECT_EQ(series[1].id, "1.1|1.2||||part-1");
    ASSERT_EQ(series[0].documents.size(), 100'000u);
    ASSERT_EQ(series[1].documents.size(), 50'000u);
    // The last document of one part and the first of the next are neighbours in the input, so
    // nothing is lost, repeated or reordered at the boundary.
    EXPECT_EQ(series[0].documents.back(), documents[99'999]);
    EXPECT_EQ(series[1].documents.front(), documents[100'000]);
    EXPECT_EQ(series[1].frameCount(), 50'000);
}

// The Series Description (0008103e) wins over the Protocol Name (00181030) whenever it is present,
// even when empty; the default title is used only when both are absent.
TEST(DICOMSeries, TitleAndFrameCount) {
    const auto series = [](std::vector<DICOMTags> tags) {
        DICOMSeries one{"s", {}};
        for (auto& t : tags) one.documents.push_back(memoryDocument("file:///x", t));
        return one;
    };
    EXPECT_EQ(series({{{"0008103e", "T2 SAG"}, {"00181030", "protocol"}}}).title(), "T2 SAG");
    EXPECT_EQ(series({{{"00181030", "protocol"}}}).title(), "protocol");
    EXPECT_EQ(series({{{"0008103e", ""}, {"00181030", "protocol"}}}).title(), "");
    EXPECT_EQ(series({{}}).title(), "Серия");
    // 1 + 5 + 0: an absent frame count means one frame, a stored "0" means none.
    EXPECT_EQ(series({{}, {{"00280008", "5"}}, {{"00280008", "0"}}}).frameCount(), 6);
}

TEST(DICOMFrame, IdentityAndInstance) {
    const auto frame = [](DICOMTags tags, int index) {
        return DICOMFrame{memoryDocument("file:///s/IM%201", std::move(tags)), index};
    };
    EXPECT_EQ(frame({}, 3).id(), "file:///s/IM%201#3");
    struct Case {
        const char* text;
        int64_t expected;
    };
    // The Instance Number (00200013) counts only if the whole text is a signed integer that fits
    // 64 bits; otherwise the frame index, here 4, stands in. "7.0" fails on its fraction, and
    // 9223372036854775808 is one above the largest int64_t.
    for (const Case& c : {Case{nullptr, 4}, Case{"12", 12}, Case{"+7", 7}, Case{"-3", -3}, Case{"7.0", 4}, Case{"", 4},
                          Case{"9223372036854775808", 4}}) {
        DICOMTags tags;
        if (c.text) tags["00200013"] = c.text;
        EXPECT_EQ(frame(tags, 4).instance(), c.expected) << (c.text ? c.text : "absent");
    }
}

// Frames are sorted by position along the first frame's normal, but only if every frame has a
// position and a normal nearly parallel to that one. A single frame that breaks this sends the
// whole series to instance order. Ties then go to the URL and last to the frame index.
TEST(DICOMSeriesFrames, DisplayOrder) {
    const auto slice = [](const char* url, DICOMTags plane, const char* instance) {
        if (instance) plane["00200013"] = instance;
        return Listed{url, plane};
    };
    const DICOMTags noPlane;
    const std::string down = "1\\0\\0\\0\\-1\\0";  // normal −z
    // Frames 0, 1 and 2 lie at z = 30, 10 and 20, so sorting by position must give 1, 2, 0, which
    // cannot be mistaken for index order.
    const std::vector<DICOMTags> framePositions = {
        {{"00200032", "0\\0\\30"}}, {{"00200032", "0\\0\\10"}}, {{"00200032", "0\\0\\20"}}};
    struct Case {
        const char* name;
        std::vector<Listed> documents;
        std::vector<std::string> expected;
    };
    // In the rows that fall back to instance order, position would give b, c, a and instance gives
    // a, c, b, so the two rules cannot be confused. The tilted rows place the limit for parallel
    // normals between cosines 0.99995 and 0.999995. With three per-frame records for four frames,
    // positions are given up for the whole document. A URL listed twice is not merged here: its
    // copies interleave by index.
    const std::vector<Case> cases = {
        {"reverse input comes out along the normal",
         {slice("file:///c", axialTags(30), "1"), slice("file:///b", axialTags(20), "2"),
          slice("file:///a", axialTags(10), "3")},
         {"file:///a#0", "file:///b#0", "file:///c#0"}},
        {"first frame's normal points down: highest z first",
         {slice("file:///a", planeTags(down, 0, 0, 10), "1"), slice("file:///b", planeTags(down, 0, 0, 30), "2"),
          slice("file:///c", planeTags(down, 0, 0, 20), "3")},
         {"file:///b#0", "file:///c#0", "file:///a#0"}},
        {"slightly tilted slice (cos 0.999995) keeps positions",
         {slice("file:///a", axialTags(30), "1"),
          slice("file:///b", planeTags(tiltedOrientation(0.999995), 0, 0, 10), "2"),
          slice("file:///c", axialTags(20), "3")},
         {"file:///b#0", "file:///c#0", "file:///a#0"}},
        {"oblique slice (cos 0.9999) orders by instance",
         {slice("file:///a", axialTags(30), "1"),
          slice("file:///b", planeTags(tiltedOrientation(0.9999), 0, 0, 10), "3"),
          slice("file:///c", axialTags(20), "2")},
         {"file:///a#0", "file:///c#0", "file:///b#0"}},
        {"oblique slice (cos 0.99995) still orders by instance",
         {slice("file:///a", axialTags(30), "1"),
          slice("file:///b", planeTags(tiltedOrientation(0.99995), 0, 0, 10), "3"),
          slice("file:///c", axialTags(20), "2")},
         {"file:///a#0", "file:///c#0", "file:///b#0"}},
        {"anti-parallel slice orders by instance",
         {slice("file:///a", axialTags(30), "1"), slice("file:///b", planeTags(down, 0, 0, 10), "3"),
          slice("file:///c", axialTags(20), "2")},
         {"file:///a#0", "file:///c#0", "file:///b#0"}},
        {"a slice without geometry orders by instance",
         {slice("file:///a", axialTags(30), "1"), slice("file:///b", noPlane, "3"),
          slice("file:///c", axialTags(20), "2")},
         {"file:///a#0", "file:///c#0", "file:///b#0"}},
        {"first slice without geometry orders by instance",
         {slice("file:///b", noPlane, "3"), slice("file:///a", axialTags(30), "1"),
          slice("file:///c", axialTags(20), "2")},
         {"file:///a#0", "file:///c#0", "file:///b#0"}},
        {"equal positions fall back to instance",
         {slice("file:///a", axialTags(10), "2"), slice("file:///b", axialTags(10), "1"),
          slice("file:///c", axialTags(5), "9")},
         {"file:///c#0", "file:///b#0", "file:///a#0"}},
        {"then URL text, absent instance counting as the index",
         {slice("file:///b", noPlane, "1"), slice("file:///a", noPlane, "1"), slice("file:///c", noPlane, nullptr),
          slice("file:///B", noPlane, "1")},
         {"file:///c#0", "file:///B#0", "file:///a#0", "file:///b#0"}},
        {"multi-frame without geometry keeps index order",
         {slice("file:///m", {{"00280008", "3"}, {"00200013", "5"}}, nullptr), slice("file:///s", noPlane, "2")},
         {"file:///s#0", "file:///m#0", "file:///m#1", "file:///m#2"}},
        {"one URL listed twice: frames by index",
         {slice("file:///m", {{"00280008", "2"}}, "1"), slice("file:///m", {{"00280008", "2"}}, "1")},
         {"file:///m#0", "file:///m#0", "file:///m#1", "file:///m#1"}},
        {"multi-frame per-frame positions",
         {{"file:///m", withTags(axialTags(0), {{"00280008", "3"}}), framePositions}},
         {"file:///m#1", "file:///m#2", "file:///m#0"}},
        {"multi-frame with too few per-frame records has no positions",
         {{"file:///m", withTags(axialTags(0), {{"00280008", "4"}}), framePositions}},
         {"file:///m#0", "file:///m#1", "file:///m#2", "file:///m#3"}},
    };
    for (const auto& c : cases) {
        DICOMSeries series{"s", documentsOf(c.documents)};
        EXPECT_EQ(frameIDs(series.frames()), c.expected) << c.name;
    }
}

// Exactly 100000 frames are still listed; one more gives an empty list, not a shortened one.
TEST(DICOMSeriesFrames, ShareTheirDocumentAndStopAbove100000) {
    const auto multiFrame = memoryDocument("file:///m", {{"00280008", "100000"}, {"00280010", "1"}, {"00280011", "1"}});
    DICOMSeries whole{"s", {multiFrame}};
    const auto frames = whole.frames();
    ASSERT_EQ(frames.size(), 100'000u);
    EXPECT_EQ(frames[99'999].index, 99'999);
    // Compares addresses: every frame must point to the one document, not to a copy of it. The
    // assertion ends the test at the first mismatch instead of reporting up to 100000 of them.
    for (const auto& frame : frames) ASSERT_EQ(frame.document.get(), multiFrame.get());

    // The second document has no frame count and adds one frame, making 100001.
    DICOMSeries tooMany{"s", {multiFrame, memoryDocument("file:///x", {})}};
    EXPECT_TRUE(tooMany.frames().empty());
    EXPECT_TRUE(DICOMSeries({"s", {memoryDocument("file:///x", {{"00280008", "0"}})}}).frames().empty());
}

}  // namespace varnholt
