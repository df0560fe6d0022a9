// The stream the publisher's pages name, installed in the real player: the loopback
// stand-in serves it over HTTPS with a certificate made for the test, which the media
// framework does not trust (only our page fetches are told to), so the recording ends in
// the playback message.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "real_movie.h"
#include "support/publisher_stand_in.h"
#include "support/test_folder.h"
#include "video/operative_media_controller.h"
#include "video/qt_media_playback.h"

namespace varnholt {
namespace {

TEST(PublisherStream, AStreamOfAnUntrustedServerIsRefusedByTheMediaFramework) {
    const TestFolder folder(currentTestName());
    PublisherStandIn publisher(folder);
    test::makeTestMovie(folder / "v03.mp4", {.seconds = 4});
    publisher.server().on(
        "/v03.mp4",
        ScriptedReply{.head = replyHead(
                          200, {"Content-Type: video/mp4",
                                "Content-Length: " + std::to_string(std::filesystem::file_size(folder / "v03.mp4"))}),
                      .bodyFile = folder / "v03.mp4"});
    const std::string stream = publisher.server().url("/v03.mp4");
    publisher.serve(PublisherStandIn::streamPage(), PublisherStandIn::playerPage(stream));

    OperativeMediaController controller(std::make_unique<QtMediaPlayback>(),
                                        publisherReferenceLookup(PublisherPageFetcher(publisher.transport())),
                                        QStringList());
    bool ended = false;
    controller.load(std::nullopt, [&] { ended = true; });
    ASSERT_TRUE(test::spinUntil([&] { return ended; }, 60000));
    EXPECT_EQ(controller.error(), std::nullopt) << "the pages were read";
    ASSERT_TRUE(test::spinUntil([&] { return controller.error().has_value(); }, 30000));
    EXPECT_EQ(controller.error(), OperativeMediaController::kNotPlayable);
    EXPECT_EQ(controller.player()->status(), MediaPlayback::ItemStatus::failed);
    EXPECT_EQ(controller.sourceID(), OperativeMediaController::kReferenceSourceID);
    // Refused in the handshake: the server never saw a request for the stream.
    for (const RecordedRequest& request : publisher.server().requests()) EXPECT_NE(request.target, "/v03.mp4");
}

}  // namespace
}  // namespace varnholt
