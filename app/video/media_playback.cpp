#include "video/media_playback.h"

namespace varnholt {
namespace {

// Interim player without pictures until the Qt Multimedia player lands.
class SilentPlayback final : public MediaPlayback {
public:
    void setItem(const QUrl&) override { has_ = true; }
    void removeItem() override { has_ = false; }
    bool hasItem() const override { return has_; }
    ItemStatus status() const override { return has_ ? ItemStatus::pending : ItemStatus::none; }
    void play(float) override {}
    void pause() override {}
    float rate() const override { return 0; }
    void setRate(float) override {}
    double position() const override { return 0; }
    double itemDuration() const override { return 0; }
    void seek(double, std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void cancelPendingSeeks() override {}
    void step(int) override {}

private:
    bool has_ = false;
};

}  // namespace

std::unique_ptr<MediaPlayback> makeMediaPlayback() { return std::make_unique<SilentPlayback>(); }

}  // namespace varnholt
