// The program's publisher lookup: the stream found on the pool and handed over on the UI
// thread, a failure handed over as nothing, and the stand-in stream page, which leads
// nowhere without the tests' connection map.
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

#include "spin_until.h"
#include "support/publisher_stand_in.h"
#include "support/test_folder.h"
#include "video/reference_lookup.h"

namespace varnholt {
namespace {

class PublisherLookup : public ::testing::Test {
protected:
    /// The lookup's answer for the program's stream page; fails the test when none comes.
    std::optional<QUrl> answer(const ReferenceLookup& lookup) {
        int calls = 0;
        std::optional<QUrl> found;
        lookup(referenceStreamPage(), [&](std::optional<QUrl> address) {
            ++calls;
            onUIThread_ = QThread::currentThread() == qApp->thread();
            found = std::move(address);
        });
        EXPECT_EQ(calls, 0) << "the caller is never blocked";
        EXPECT_TRUE(test::spinUntil([&] { return calls > 0; }, 90000));
        test::settle();
        EXPECT_EQ(calls, 1);
        return found;
    }

    TestFolder folder_{currentTestName()};
    PublisherStandIn publisher_{folder_};
    bool onUIThread_ = false;
};

TEST_F(PublisherLookup, TheStreamArrivesOnTheUIThread) {
    ASSERT_EQ(referenceStreamPage(), QUrl(QString::fromLatin1(PublisherStandIn::kStreamPage)));
    publisher_.serve(PublisherStandIn::streamPage(),
                     PublisherStandIn::playerPage("https://127.0.0.1:8443/v03.webm?a=1&amp;b=%D0%92"));
    EXPECT_EQ(answer(publisherReferenceLookup(PublisherPageFetcher(publisher_.transport()))),
              QUrl(QStringLiteral("https://127.0.0.1:8443/v03.webm?a=1&b=%D0%92")));
    EXPECT_TRUE(onUIThread_);
}

TEST_F(PublisherLookup, AFailureArrivesAsNothingOnTheUIThread) {
    publisher_.serve("<html>no player</html>", PublisherStandIn::playerPage("https://cdn.test/v03.webm"));
    EXPECT_EQ(answer(publisherReferenceLookup(PublisherPageFetcher(publisher_.transport()))), std::nullopt);
    EXPECT_TRUE(onUIThread_);
}

TEST_F(PublisherLookup, TheProgramsStandInStreamPageLeadsNowhere) {
    const QUrl page = referenceStreamPage();
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(page.isRelative());
    EXPECT_EQ(answer(publisherReferenceLookup()), std::nullopt);
    EXPECT_TRUE(publisher_.server().requests().empty());
}

}  // namespace
}  // namespace varnholt
