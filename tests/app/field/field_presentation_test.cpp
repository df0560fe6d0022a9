// The full-screen protocol of the field screen against a window whose transitions the
// test drives by hand, and a scheduler whose turns and delays the test runs itself.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "field/field_presentation.h"

namespace varnholt {
namespace {

using namespace std::chrono_literals;

/// A window whose transition into full screen ends only when the test says so.
class FakeWindow final : public FieldWindow {
public:
    bool alive() const override { return alive_; }
    bool fullScreen() const override { return full_; }
    void toggleFullScreen() override {
        if (full_ || entering_) {
            ++offs;
            full_ = false;
            entering_ = false;
        } else {
            ++ons;
            entering_ = true;
        }
    }
    void watchEntered(std::function<void()> entered) override { entered_ = std::move(entered); }
    void stopWatching() override { entered_ = nullptr; }

    /// The transition into full screen ends; the window tells whoever watches, at once
    /// or (`report` false) only at notifyEntered().
    void finishEntering(bool report = true) {
        if (!entering_) return;
        entering_ = false;
        full_ = true;
        if (report) notifyEntered();
    }
    void notifyEntered() {
        if (const auto entered = entered_) entered();
    }
    /// The window is put into or out of full screen from outside (its own control).
    void byHand(bool full) {
        full_ = full;
        entering_ = false;
        if (full && entered_) entered_();
    }
    void close() { alive_ = false; }
    void startFullScreen() { full_ = true; }

    int ons = 0;
    int offs = 0;

private:
    bool alive_ = true;
    bool full_ = false;
    bool entering_ = false;
    std::function<void()> entered_;
};

/// Work handed to the scheduler, run when the test says.
struct FakeScheduler {
    struct Work {
        std::chrono::milliseconds delay;
        std::function<void()> run;
    };
    std::deque<Work> pending;

    FieldScheduler scheduler() {
        return [this](std::chrono::milliseconds delay, std::function<void()> work) {
            pending.push_back({delay, std::move(work)});
        };
    }
    /// Runs the oldest piece of work; false when there is none.
    bool runNext() {
        if (pending.empty()) return false;
        Work work = std::move(pending.front());
        pending.pop_front();
        work.run();
        return true;
    }
};

/// The fake window, owned by the test, as the protocol holds it.
std::shared_ptr<FieldWindow> borrowed(FakeWindow& window) {
    return std::shared_ptr<FieldWindow>(&window, [](FieldWindow*) {});
}

struct Stage {
    FakeWindow& window;
    FakeScheduler& turns;
    std::shared_ptr<FieldPresentation>& presentation;

    void adopt() { presentation->adopt(borrowed(window)); }
    /// Adopted and past the turn that requests full screen.
    void shown() {
        adopt();
        turns.runNext();
    }
    void runAll() {
        while (turns.runNext()) {}
    }
};

struct PresentationCase {
    const char* name;
    std::function<void(Stage&)> steps;
    int ons;
    int offs;
    bool fullAtEnd;
};

TEST(FieldPresentation, EntersFullScreenOnceAndLeavesItOnlyWhenItEnteredIt) {
    const PresentationCase cases[] = {
        {"shown and left",
         [](Stage& s) {
             s.shown();
             s.window.finishEntering();
             s.presentation->restore();
         },
         1, 1, false},
        {"already full screen: no request, and the window stays",
         [](Stage& s) {
             s.window.startFullScreen();
             s.shown();
             s.presentation->restore();
         },
         0, 0, true},
        {"dismissed before the request ran",
         [](Stage& s) {
             s.adopt();
             s.presentation->restore();
             s.runAll();
         },
         0, 0, false},
        {"gone before the request ran",
         [](Stage& s) {
             s.adopt();
             s.presentation.reset();
             s.runAll();
         },
         0, 0, false},
        {"left while entering, the window reports first",
         [](Stage& s) {
             s.shown();
             s.presentation->restore();
             EXPECT_EQ(s.window.offs, 0) << "left during the transition";
             s.window.finishEntering();
             EXPECT_EQ(s.window.offs, 1) << "left as soon as it entered";
             s.presentation.reset();  // the retry keeps the protocol alive
             s.runAll();
         },
         1, 1, false},
        {"left while entering, the retry comes first",
         [](Stage& s) {
             s.shown();
             s.presentation->restore();
             s.presentation.reset();
             // The window is in full screen by the time of the retry, and reports late.
             s.window.finishEntering(false);
             s.turns.runNext();
             s.window.notifyEntered();
         },
         1, 1, false},
        {"left while entering, still entering at the retry: the window is left as it ends up",
         [](Stage& s) {
             s.shown();
             s.presentation->restore();
             s.turns.runNext();
             s.window.finishEntering();
         },
         1, 0, true},
        {"full screen left by hand before leaving",
         [](Stage& s) {
             s.shown();
             s.window.finishEntering();
             s.window.byHand(false);
             s.presentation->restore();
         },
         1, 0, false},
        {"full screen left and entered again by hand",
         [](Stage& s) {
             s.shown();
             s.window.finishEntering();
             s.window.byHand(false);
             s.window.byHand(true);
             s.presentation->restore();
             s.presentation->restore();
         },
         1, 1, false},
        {"the window closed before leaving",
         [](Stage& s) {
             s.shown();
             s.window.finishEntering();
             s.window.close();
             s.presentation->restore();
         },
         1, 0, true},
    };
    for (const PresentationCase& c : cases) {
        FakeWindow window;
        FakeScheduler turns;
        std::shared_ptr<FieldPresentation> presentation = FieldPresentation::make(turns.scheduler());
        Stage stage{window, turns, presentation};
        c.steps(stage);
        EXPECT_EQ(window.ons, c.ons) << c.name;
        EXPECT_EQ(window.offs, c.offs) << c.name;
        EXPECT_EQ(window.fullScreen(), c.fullAtEnd) << c.name;
        EXPECT_TRUE(turns.pending.empty()) << c.name;
    }
}

TEST(FieldPresentation, RequestsOnTheNextTurnAndRetriesASecondAfterLeavingMidTransition) {
    FakeWindow window;
    FakeScheduler turns;
    const auto presentation = FieldPresentation::make(turns.scheduler());
    presentation->adopt(borrowed(window));
    EXPECT_EQ(window.ons, 0);  // not while the screen is being shown
    ASSERT_EQ(turns.pending.size(), 1u);
    EXPECT_EQ(turns.pending.front().delay, 0ms);
    turns.runNext();
    EXPECT_EQ(window.ons, 1);
    EXPECT_TRUE(presentation->didRequest());
    EXPECT_TRUE(presentation->entering());

    presentation->restore();
    EXPECT_TRUE(presentation->dismissed());
    ASSERT_EQ(turns.pending.size(), 1u);
    EXPECT_EQ(turns.pending.front().delay, FieldPresentation::kRestoreRetry);
}

TEST(FieldPresentation, AdoptsOnlyItsFirstWindow) {
    FakeWindow first, second;
    FakeScheduler turns;
    const auto presentation = FieldPresentation::make(turns.scheduler());
    presentation->adopt(borrowed(first));
    presentation->adopt(borrowed(second));
    while (turns.runNext()) {}
    EXPECT_EQ(first.ons, 1);
    EXPECT_EQ(second.ons, 0);
    first.finishEntering();
    presentation->restore();
    EXPECT_EQ(first.offs, 1);
    EXPECT_EQ(second.offs, 0);
}

}  // namespace
}  // namespace varnholt
