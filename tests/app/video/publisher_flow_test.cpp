// The reference recording loaded through the publisher's pages on the loopback HTTPS
// stand-in, with a player without pictures: the stream found is installed with its
// "&amp;" read as "&", and every way the lookup fails ends in the message while the
// player keeps its previous item.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "fake_media_playback.h"
#include "spin_until.h"
#include "support/publisher_stand_in.h"
#include "support/test_folder.h"
#include "video/operative_media_controller.h"
#include "video/publisher_pages.h"

namespace varnholt {
namespace {

using Stand = PublisherStandIn;

// Runs the controller with the program's own lookup and page fetcher against a local server, and
// only the player is a fake. A test serves a stream page and a player page, loads the reference
// recording, and then reads the result from the controller and the fake. The controller is
// declared last, so it is destroyed while the server and its folder still exist.
class PublisherFlow : public ::testing::Test {
protected:
    PublisherFlow() {
        auto player = std::make_unique<test::FakeMediaPlayback>();
        player_ = player.get();
        // The empty argument list keeps the automated-check hooks out of these tests.
        controller_ = std::make_unique<OperativeMediaController>(
            std::move(player), publisherReferenceLookup(PublisherPageFetcher(publisher_.transport())), QStringList());
    }

    /// Loads the reference recording and waits until the load has ended.
    void loadReference() {
        bool ended = false;
        controller_->load(std::nullopt, [&] { ended = true; });
        // The lookup's answer arrives through this thread's event loop, so the wait has to keep
        // events running; a blocking wait would never see it.
        ASSERT_TRUE(test::spinUntil([&] { return ended; }, 90000));
    }

    std::string stream(const std::string& target) const { return publisher_.server().url(target); }

    TestFolder folder_{currentTestName()};
    Stand publisher_{folder_};
    test::FakeMediaPlayback* player_ = nullptr;
    std::unique_ptr<OperativeMediaController> controller_;
};

TEST_F(PublisherFlow, TheFoundStreamIsInstalledWithPlainAmpersands) {
    // The address is written as it stands in HTML, with "&amp;" between the parameters; the player
    // has to receive a plain "&".
    publisher_.serve(Stand::streamPage(), Stand::playerPage(stream("/v03.mp4?a=1&amp;b=2")));
    loadReference();
    EXPECT_EQ(player_->item, QUrl(QString::fromStdString(stream("/v03.mp4?a=1&b=2"))));
    EXPECT_EQ(controller_->error(), std::nullopt);
    EXPECT_FALSE(controller_->loading());
    EXPECT_EQ(controller_->sourceID(), OperativeMediaController::kReferenceSourceID);
    EXPECT_EQ(controller_->originalURL(), referenceStreamPage());
}

TEST_F(PublisherFlow, EveryFailureEndsInTheMessageAndKeepsThePreviousItem) {
    const QUrl previous = QUrl(QString::fromStdString(stream("/previous.mp4")));
    publisher_.serve(Stand::streamPage(), Stand::playerPage(stream("/previous.mp4")));
    loadReference();
    // Without this item installed, the checks that it is kept would mean nothing, so the test
    // stops here.
    ASSERT_EQ(player_->item, previous);
    // A valid player page, used in the rows where the stream page is at fault, so that each of
    // them has one cause of failure.
    const std::string good = Stand::playerPage(stream("/v03.mp4"));
    struct Case {
        const char* name;
        std::string streamPage;
        std::string playerPage;
    };
    // The byte 0xFF occurs nowhere in UTF-8. The oversized page has a valid link behind the
    // padding, so it fails for its length and not for its content.
    const Case cases[] = {
        {"an http source", Stand::streamPage(), Stand::playerPage("http://127.0.0.1/v03.mp4")},
        {"no player link", "<html>nothing to play</html>", good},
        {"a player on another host", Stand::streamPage("https://other.test/player/0f3a-9c"), good},
        {"a player page that is not UTF-8", Stand::streamPage(), good + "\xFF"},
        {"a player page over 4 MiB", Stand::streamPage(), std::string(publisher_pages::kMaximumPageBytes, ' ') + good},
    };
    for (const Case& c : cases) {
        publisher_.serve(c.streamPage, c.playerPage);
        loadReference();
        EXPECT_EQ(controller_->error(), OperativeMediaController::kSourceUnavailable) << c.name;
        EXPECT_FALSE(controller_->loading()) << c.name;
        EXPECT_EQ(player_->item, previous) << c.name;
        // The one item comes from the load before the loop. Comparing addresses alone would not
        // show the same item being installed again, which would restart it.
        EXPECT_EQ(player_->itemCount, 1) << c.name;
        EXPECT_EQ(controller_->originalURL(), referenceStreamPage()) << c.name;
        EXPECT_FALSE(controller_->playing()) << c.name;
    }
}

}  // namespace
}  // namespace varnholt
