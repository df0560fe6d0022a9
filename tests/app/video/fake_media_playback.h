#pragma once
// A player without pictures for the recording controller's tests: the test decides the
// item's status, length and position and when seeks finish; every call is recorded.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "video/media_playback.h"

namespace varnholt::test {

class FakeMediaPlayback final : public MediaPlayback {
public:
    // The player's side, as the controller drives it.
    void setItem(const QUrl& url) override {
        item = url;
        itemCount += 1;
        status_ = ItemStatus::pending;
        rate_ = 0;
        position_ = 0;
        calls.push_back("setItem " + url.toString().toStdString());
    }
    void removeItem() override {
        item = QUrl();
        status_ = ItemStatus::none;
        rate_ = 0;
        calls.push_back("removeItem");
    }
    bool hasItem() const override { return status_ != ItemStatus::none; }
    ItemStatus status() const override { return status_; }
    void play(float rate) override {
        rate_ = rate;
        calls.push_back("play " + std::to_string(rate));
    }
    void pause() override {
        rate_ = 0;
        calls.push_back("pause");
    }
    float rate() const override { return rate_; }
    void setRate(float rate) override {
        if (rate_ > 0) rate_ = rate;
        calls.push_back("setRate " + std::to_string(rate));
    }
    double position() const override { return position_; }
    double itemDuration() const override { return duration_; }
    void seek(double seconds, std::function<void(bool)> done) override {
        seeks.push_back(seconds);
        position_ = seconds;
        if (done) pendingSeeks.push_back(std::move(done));
    }
    void cancelPendingSeeks() override {
        calls.push_back("cancelPendingSeeks");
        finishSeeks(false);
    }
    void step(int frames) override { steps.push_back(frames); }

    // The test's side.
    /// Sets the status and tells the controller, as the media framework would.
    void becomes(ItemStatus status) {
        status_ = status;
        emit statusChanged();
    }
    void setDuration(double seconds) { duration_ = seconds; }
    void setPosition(double seconds) { position_ = seconds; }
    void finishSeeks(bool finished) {
        auto pending = std::move(pendingSeeks);
        pendingSeeks.clear();
        for (auto& done : pending) done(finished);
    }

    QUrl item;
    int itemCount = 0;
    std::vector<std::string> calls;
    std::vector<double> seeks;
    std::vector<int> steps;
    std::vector<std::function<void(bool)>> pendingSeeks;

private:
    ItemStatus status_ = ItemStatus::none;
    float rate_ = 0;
    double position_ = 0;
    double duration_ = std::nan("");
};

}  // namespace varnholt::test
