#pragma once
// The end of one volume build, for work that waits for it on the UI thread: whatever the
// build's outcome (a volume, a failure, or dropped after a reset), the waiting
// continuations run once it has been handled. UI thread only.
#include <functional>
#include <utility>
#include <vector>

namespace varnholt {

class DICOMBuildCompletion {
public:
    /// Runs `continuation` when the build ends, or at once when it has ended.
    void whenEnded(std::function<void()> continuation) {
        if (ended_) {
            continuation();
        } else {
            waiting_.push_back(std::move(continuation));
        }
    }
    /// The build has been handled; runs what waits for it.
    void end() {
        ended_ = true;
        for (auto& continuation : std::exchange(waiting_, {})) continuation();
    }
    bool ended() const { return ended_; }

private:
    bool ended_ = false;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace varnholt
