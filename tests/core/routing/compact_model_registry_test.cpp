// Which directions serve a typed code: the prefix rules and the order of candidates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing/compact_model_registry.h"

namespace varnholt {

namespace {

// Sets only the id and the prefixes and leaves the other members at their defaults, since the
// tests here check nothing else.
NeurosurgicalDirection direction(std::string id, std::vector<std::string> prefixes) {
    NeurosurgicalDirection result;
    result.id = std::move(id);
    result.icdPrefixes = std::move(prefixes);
    return result;
}

struct MatchCase {
    const char* name;
    std::vector<std::string> prefixes;
    std::string code;
    bool matches;
};

// A plain prefix takes the equal code or one that continues with a stop: "M51" takes "M51.1" but
// not "M510". A trailing hyphen is dropped and the rest matches any continuation, so "M50-" takes
// "M500". A lone hyphen leaves an empty stem and takes everything, even "". Only the typed code is
// normalised, so the prefix "m51" never meets "M51".
const MatchCase kMatchCases[] = {
    {"Equal", {"M51"}, "M51", true},
    {"PrefixAndStop", {"M51"}, "M51.1", true},
    {"TypedCodeNormalised", {"M51"}, " м51,1 ", true},
    {"DigitAfterPrefix", {"M51"}, "M510", false},
    {"OtherDigitAfterPrefix", {"M51"}, "M511", false},
    {"ShorterCode", {"M51"}, "M5", false},
    {"DottedPrefixDigitAfter", {"M51.1"}, "M51.12", false},
    {"HyphenCoversItsStem", {"M50-"}, "M50", true},
    {"HyphenCoversSubcodes", {"M50-"}, "M50.1", true},
    {"HyphenCoversLongerStems", {"M50-"}, "M500", true},
    {"HyphenNotOtherStem", {"M50-"}, "M51.1", false},
    {"HyphenNotShorterCode", {"M50-"}, "M5", false},
    {"LowerCasePrefixNever", {"m51"}, "m51", false},
    {"LoneHyphenEveryCode", {"-"}, "Z99.9", true},
    {"LoneHyphenEmptyCode", {"-"}, "", true},
    {"LaterPrefixMatches", {"S32", "M51"}, "M51.1", true},
    {"NoPrefixes", {}, "M51", false},
};

class DirectionMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DirectionMatch, FollowsThePrefixRules) {
    EXPECT_EQ(direction("d", GetParam().prefixes).matches(GetParam().code), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Table, DirectionMatch, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reduces the candidates to their ids, so a comparison checks which directions came back and in
// what order.
std::vector<std::string> idsOf(const std::vector<NeurosurgicalDirection>& directions) {
    std::vector<std::string> ids;
    for (const auto& d : directions) ids.push_back(d.id);
    return ids;
}

TEST(DirectionCandidates, ComeInRegistryOrderWithoutDeduplication) {
    CompactModelRegistry registry;
    // "lumbar" and "root" overlap on purpose, and "any" sits between them, so the expected list
    // shows registry order and not the closeness of the match.
    registry.directions = {direction("lumbar", {"M51"}), direction("cervical", {"M50-"}), direction("any", {"-"}),
                           direction("root", {"M51.1", "M51"})};
    // The code becomes "M51.1". "cervical" fails on its stem M50, and "root" appears once although
    // both of its prefixes match.
    EXPECT_EQ(idsOf(registry.candidates("м51,1")), (std::vector<std::string>{"lumbar", "any", "root"}));
    EXPECT_EQ(idsOf(registry.candidates("G91")), (std::vector<std::string>{"any"}));
    // Index 2 is "any", the one direction that served G91. Without it no fallback is made up and
    // the list is empty.
    registry.directions.erase(registry.directions.begin() + 2);
    EXPECT_TRUE(registry.candidates("G91").empty());
}

}  // namespace

}  // namespace varnholt
