#include "platform/power_state.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace varnholt {

namespace {

using varnholt::platform::PowerProfileFiles;
using varnholt::platform::savePower;

TEST(PowerState, ReadsThePowerProfileWhereOneIsKept) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    const struct {
        const char* name;
        std::optional<std::string> platformProfile;
        std::optional<std::string> daemonState;
        bool saving;
    } cases[] = {
        {"no profile anywhere", std::nullopt, std::nullopt, false},
        {"firmware low-power", "low-power\n", std::nullopt, true},
        {"firmware balanced", "balanced\n", std::nullopt, false},
        {"firmware low-power-ish name", "low-power-plus\n", std::nullopt, false},
        {"daemon power-saver", std::nullopt, "[State]\nDriver=placeholder\nProfile=power-saver\n", true},
        {"daemon balanced", std::nullopt, "[State]\nDriver=placeholder\nProfile=balanced\n", false},
        {"daemon key in another group", std::nullopt, "[Other]\nProfile=power-saver\n[State]\nProfile=balanced\n",
         false},
        {"daemon with blanks and CR", std::nullopt, "[State]\r\n Profile = power-saver \r\n", true},
        {"either says saving", "balanced\n", "[State]\nProfile=power-saver\n", true},
        {"empty files", "", "", false},
    };
    for (const auto& row : cases) {
        const std::filesystem::path dir = root / row.name;
        std::filesystem::create_directory(dir);
        const PowerProfileFiles files{dir / "platform_profile", dir / "state.ini"};
        if (row.platformProfile) std::ofstream(files.platformProfile) << *row.platformProfile;
        if (row.daemonState) std::ofstream(files.profilesDaemonState) << *row.daemonState;
        EXPECT_EQ(savePower(files), row.saving) << row.name;
    }
}

}  // namespace

}  // namespace varnholt
