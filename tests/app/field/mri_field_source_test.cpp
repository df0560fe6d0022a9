// The field source's queue: calls run one at a time in the order they came, report on
// the receiver's thread (a drain after the reports of the calls before it), skip their work when their task was cancelled first, and tell
// nothing to a receiver that is gone.
#include <QThread>
#include <vector>

#include "dicom/dicom_error.h"
#include "field_source_gate.h"
#include "field_stage_fixture.h"
#include "support/cancelled.h"

namespace varnholt::test {
namespace {

const DICOMWindow kWindow{50, 100};

/// A preparation that waits at the gate, whether stopped or not.
FieldPreparationStep gatedStep(SourceGate& gate) {
    return [&gate](const DICOMVolume&, const DICOMVector&, const FieldResources&, std::stop_token stop) {
        gate.pass(stop, false);
        return FieldPreparation{};
    };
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
    source.drain(&receiver, [&] { order.push_back(-1); });  // after the reports of all three
    ASSERT_TRUE(spinUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, -1}));
    EXPECT_TRUE(onReceiversThread);
}

TEST(MRIFieldSource, ACallWhoseTaskWasCancelledFirstDoesNoWork) {
    SourceGate gate;
    QObject receiver;
    MRIFieldSource source(gatedStep(gate));
    const platform::TaskHandle cancelled = platform::TaskHandle::make();
    cancelled.cancel();
    bool done = false;
    std::exception_ptr failure;
    source.prepare(ballField(), kBallCenter, {},
                   {&receiver, cancelled, [&](FieldPreparation) { done = true; },
                    [&](std::exception_ptr error) { failure = error; }});
    ASSERT_TRUE(spinUntil([&] { return failure != nullptr; }));
    EXPECT_TRUE(isCancellation(failure));
    EXPECT_FALSE(done);
    EXPECT_EQ(gate.calls(), 0);
    gate.open();
}

TEST(MRIFieldSource, AReceiverThatIsGoneHearsNothing) {
    SourceGate gate;
    MRIFieldSource source(gatedStep(gate));
    bool reported = false;
    auto receiver = std::make_unique<QObject>();
    source.prepare(ballField(), kBallCenter, {},
                   {receiver.get(), platform::TaskHandle::make(), [&](FieldPreparation) { reported = true; },
                    [&](std::exception_ptr) { reported = true; }});
    ASSERT_TRUE(gate.reached(1));
    receiver.reset();
    gate.open();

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
