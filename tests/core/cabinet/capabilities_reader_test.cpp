// The capabilities reply: the account's roles, and the replies that must be refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cabinet/capabilities_reader.h"
#include "cabinet_replies.h"
#include "projection_checks.h"

namespace varnholt {
namespace {

using nlohmann::json;
using cabinet_replies::kSubject;
using cabinet_replies::native;
using projection_checks::failureOf;

// Capabilities replies are built as JSON and handed to readCapabilities together with the subject
// the caller expects. The helper wraps a subject and a roles value in the native envelope, and
// defaults to the expected subject so that a row can vary the roles alone. One table compares the
// parsed roles, the other the failure kind of a refused reply.
std::string reply(const json& roles, const std::string& subject = kSubject) {
    return native({{"subject", subject}, {"roles", roles}});
}

const json kOff = {{"available", false}};
const json kOn = {{"available", true}};

TEST(CabinetCapabilitiesReader, ReadsTheRoles) {
    // The patient role may be absent and then reads as false, while doctor and researcher must be
    // present. An unknown role is ignored even when its value is not an object, as with "extra"
    // set to 1.
    const std::pair<json, CabinetCapabilities> cases[] = {
        {{{"patient", kOn}, {"doctor", kOff}, {"researcher", kOff}}, {.patient = true}},
        {{{"patient", kOff}, {"doctor", kOn}, {"researcher", kOn}}, {.doctor = true, .researcher = true}},
        {{{"doctor", kOn}, {"researcher", kOff}}, {.doctor = true}},
        {{{"doctor", kOff}, {"researcher", kOff}, {"extra", 1}}, {}},
    };
    for (const auto& [roles, expected] : cases)
        EXPECT_EQ(readCapabilities(reply(roles), kSubject), expected) << roles.dump();
}

TEST(CabinetCapabilitiesReader, RefusesBrokenReplies) {
    struct BrokenCase {
        const char* label;
        std::string data;
        CabinetFailure failure;
    };
    // A reply of the wrong shape gives format, and a subject other than the expected one gives
    // account, even when it is blank. The flag must be a JSON boolean: 1 and "true" are not
    // converted. An error member spoils a reply whose roles are otherwise valid.
    const BrokenCase cases[] = {
        {"patient without available", reply({{"patient", json::object()}, {"doctor", kOn}, {"researcher", kOff}}),
         CabinetFailure::format},
        {"patient not an object", reply({{"patient", true}, {"doctor", kOn}, {"researcher", kOff}}),
         CabinetFailure::format},
        {"doctor missing", reply({{"patient", kOn}, {"researcher", kOff}}), CabinetFailure::format},
        {"researcher missing", reply({{"patient", kOn}, {"doctor", kOff}}), CabinetFailure::format},
        {"researcher without available", reply({{"doctor", kOff}, {"researcher", json::object()}}),
         CabinetFailure::format},
        {"available as a number", reply({{"doctor", {{"available", 1}}}, {"researcher", kOff}}),
         CabinetFailure::format},
        {"available as text", reply({{"doctor", kOff}, {"researcher", {{"available", "true"}}}}),
         CabinetFailure::format},
        {"roles an array", reply(json::array({kOn})), CabinetFailure::format},
        {"no roles", native({{"subject", kSubject}}), CabinetFailure::format},
        {"another subject", reply({{"doctor", kOn}, {"researcher", kOff}}, std::string(64, 'f')),
         CabinetFailure::account},
        {"blank subject", reply({{"doctor", kOn}, {"researcher", kOff}}, " "), CabinetFailure::account},
        {"an error member",
         native({{"subject", kSubject}, {"error", "x"}, {"roles", {{"doctor", kOn}, {"researcher", kOff}}}}),
         CabinetFailure::format},
    };
    // The parsed value is dropped on purpose, since only the failure raised inside the lambda
    // matters.
    for (const BrokenCase& c : cases)
        EXPECT_EQ(failureOf([&] { readCapabilities(c.data, kSubject); }), c.failure) << c.label;
}

}  // namespace
}  // namespace varnholt
