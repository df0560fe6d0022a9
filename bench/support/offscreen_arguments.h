#pragma once
// The command line of a benchmark that draws widgets: the program's own arguments with
// "-platform offscreen" added unless they name a platform already, kept for the life of
// the QApplication made from them (it holds on to the count and the strings).
// Header-only: only the benchmarks that link Qt include it.
#include <algorithm>
#include <string_view>
#include <vector>

namespace varnholt {

class OffscreenArguments {
public:
    OffscreenArguments(int argc, char** argv) : arguments_(argv, argv + argc) {
        if (std::none_of(arguments_.begin(), arguments_.end(),
                         [](const char* a) { return std::string_view(a) == "-platform"; })) {
            arguments_.push_back(platform_);
            arguments_.push_back(offscreen_);
        }
        count_ = static_cast<int>(arguments_.size());
    }
    OffscreenArguments(const OffscreenArguments&) = delete;
    OffscreenArguments& operator=(const OffscreenArguments&) = delete;

    /// What QApplication takes.
    int& count() { return count_; }
    char** values() { return arguments_.data(); }

private:
    char platform_[10] = "-platform";
    char offscreen_[10] = "offscreen";
    std::vector<char*> arguments_;
    int count_ = 0;
};

}  // namespace varnholt
