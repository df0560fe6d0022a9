// The field source's queue: calls run one at a time in the order they came, report on
// the receiver's thread, skip their work when their task was cancelled first, and tell
// nothing to a receiver that is gone.
#include <QThread>
#include <atomic>
#include <future>
#include <vector>

#include "dicom/dicom_error.h"
#include "field_stage_fixture.h"
#include "support/cancelled.h"

namespace varnholt::test {
namespace {

const DICOMWindow kWindow{50, 100};

/// A preparation that waits at a gate the test opens, counting its runs.
struct GatedPreparation {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<int> runs = 0;

    FieldPreparationStep step() {
        return [this](const DICOMVolume&, const DICOMVector&, const FieldResources&, std::stop_token) {
            ++runs;
            opened.wait();
            return FieldPreparation{};
        };
    }
};

bool isCancelled(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST(MRIFieldSource, CallsReportInTheirOrderOnTheReceiversThread) {
    QObject receiver;
    MRIFieldSource source;
    std::vector<int> order;
    bool onReceiversThread = true;
    for (int call = 0; call < 3; ++call) {
        source.preview(ballField(), kBallCenter + DICOMVector(call, 0, 0), kWindow,
                       {&receiver,
                        platform::TaskHandle::make(),
                        [&, call](std::optional<FieldPreview> preview) {
                            onReceiversThread = onReceiversThread && QThread::currentThread() == receiver.thread();
                            if (preview) order.push_back(call);
                        },
                        {}});
    }
    ASSERT_TRUE(spinUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onReceiversThread);
}

TEST(MRIFieldSource, ACallWhoseTaskWasCancelledFirstDoesNoWork) {
    GatedPreparation gate;
    QObject receiver;
    MRIFieldSource source(gate.step());
    const platform::TaskHandle cancelled = platform::TaskHandle::make();
    cancelled.cancel();
    bool done = false;
    std::exception_ptr failure;
    source.prepare(ballField(), kBallCenter, {},
                   {&receiver, cancelled, [&](FieldPreparation) { done = true; },
                    [&](std::exception_ptr error) { failure = error; }});
    ASSERT_TRUE(spinUntil([&] { return failure != nullptr; }));
    EXPECT_TRUE(isCancelled(failure));
    EXPECT_FALSE(done);
    EXPECT_EQ(gate.runs, 0);
    gate.open.set_value();
}

TEST(MRIFieldSource, AReceiverThatIsGoneHearsNothing) {
    GatedPreparation gate;
    MRIFieldSource source(gate.step());
    bool reported = false;
    auto receiver = std::make_unique<QObject>();
    source.prepare(ballField(), kBallCenter, {},
                   {receiver.get(), platform::TaskHandle::make(), [&](FieldPreparation) { reported = true; },
                    [&](std::exception_ptr) { reported = true; }});
    ASSERT_TRUE(spinUntil([&] { return gate.runs == 1; }));
    receiver.reset();
    gate.open.set_value();

    // A later call still runs, after the first one ended.
    QObject next;
    bool failed = false;
    source.readMask("/nonexistent/mask.nii.gz", ballField(),
                    {&next, platform::TaskHandle::make(), [](MRISegmentation) {},
                     [&](std::exception_ptr error) {
                         try {
                             std::rethrow_exception(error);
                         } catch (const DICOMError&) {
                             failed = true;
                         } catch (...) {}
                     }});
    ASSERT_TRUE(spinUntil([&] { return failed; }));
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace varnholt::test
