/*
 * Drives one Python script in two ways: a run that writes the label file and ends, and a server
 * that stays alive for timed loads.
 */
#include "support/nibabel_label_load.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/nibabel_label_timing.py";

}  // namespace

void writeLabelFileWithNibabel(const std::filesystem::path& path, const LabelFileGrid& grid) {
    // The arguments go by position: path, three sizes, three spacings, three origin coordinates.
    std::vector<std::string> command{kPython, kScript, "write", path.string()};
    for (const int size : grid.dimensions) command.push_back(std::to_string(size));
    // "{}" prints a double so that it reads back unchanged; std::to_string would keep six
    // decimals.
    for (const double spacing : grid.spacing) command.push_back(fmt::format("{}", spacing));
    for (const double at : {grid.origin.x, grid.origin.y, grid.origin.z}) command.push_back(fmt::format("{}", at));
    if (runTool(command) != 0) throw std::runtime_error(kScript + " could not write " + path.string());
}

NibabelLabelServer::NibabelLabelServer(const std::filesystem::path& file, const std::filesystem::path& copy)
    : script_({kPython, kScript, "serve", file.string(), copy.string()}) {
    // Taking this answer first keeps start-up out of later timings.
    script_.reply("ready");
}

}  // namespace varnholt
