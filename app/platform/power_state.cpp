#include "platform/power_state.h"

#include <fstream>
#include <string>
#include <string_view>

namespace varnholt::platform {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool platformProfileSavesPower(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string profile;
    return std::getline(in, profile) && trimmed(profile) == "low-power";
}

/// The daemon keeps its choice in a key file: a "[State]" group with "Profile=<name>".
bool profilesDaemonSavesPower(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    bool inState = false;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.starts_with('[')) {
            inState = text == "[State]";
            continue;
        }
        const auto equals = text.find('=');
        if (inState && equals != std::string_view::npos && trimmed(text.substr(0, equals)) == "Profile")
            return trimmed(text.substr(equals + 1)) == "power-saver";
    }
    return false;
}

}  // namespace

bool savePower(const PowerProfileFiles& files) {
    return platformProfileSavesPower(files.platformProfile) || profilesDaemonSavesPower(files.profilesDaemonState);
}

bool savePower() { return savePower(PowerProfileFiles{}); }

}  // namespace varnholt::platform
