// The background runner: values and errors come back on the receiver's thread, a stop of
// the task (or of the caller it was made from) reaches the job, the report waits for the
// job's end, and a destroyed receiver hears nothing.
#include "platform/tasks/background.h"

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>

#include "dicom/dicom_error.h"
#include "spin_until.h"
#include "support/cancelled.h"

namespace varnholt {

using varnholt::platform::runInBackground;
using varnholt::platform::TaskHandle;
using varnholt::test::spinUntil;

namespace {

/// A gate the test opens for a job that is waiting on it. A job is never held for ever,
/// so a failed expectation cannot hang the pool for the tests that follow.
struct Gate {
    // An opening that comes before the wait is not lost, as the semaphore keeps it. It holds one
    // at most, so a gate is opened once.
    std::binary_semaphore open{0};
    std::atomic<bool> reached = false;
    void wait() {
        // Set before blocking, so a test that sees it knows the job has come as far as the gate.
        reached = true;
        (void)open.try_acquire_for(std::chrono::seconds(20));
    }
};

/// Spins the event loop for a while, letting queued calls run.
void spinFor(int milliseconds) {
    // The condition never holds, so the loop runs for the whole time.
    spinUntil([] { return false; }, milliseconds);
}

}  // namespace

TEST(TaskHandle, EmptyHandleNeverStops) {
    const TaskHandle empty;
    EXPECT_FALSE(empty);
    // With no task behind the handle this has nothing to stop and must not create a state that
    // could be stopped, which the next two lines check.
    empty.cancel();
    EXPECT_FALSE(empty.cancelled());
    EXPECT_FALSE(empty.token().stop_possible());
}

TEST(TaskHandle, CopiesShareOneTaskAndTheCallersStopReachesIt) {
    std::stop_source caller;
    const TaskHandle task = TaskHandle::make(caller.get_token());
    const TaskHandle copy = task;
    // Taken before the stop, to show that a token already handed out sees a later one.
    const std::stop_token token = task.token();
    EXPECT_TRUE(task);
    EXPECT_FALSE(token.stop_requested());

    caller.request_stop();
    EXPECT_TRUE(copy.cancelled());
    EXPECT_TRUE(token.stop_requested());

    // Without a caller's token a task stands alone: cancelling this one leaves the next one made
    // untouched.
    const TaskHandle own = TaskHandle::make();
    own.cancel();
    EXPECT_TRUE(own.cancelled());
    EXPECT_FALSE(TaskHandle::make().cancelled());
}

TEST(Background, ValueArrivesOnTheReceiversThread) {
    QObject receiver;
    std::optional<int> value;
    // A plain pointer is enough although the pool thread writes it: it is read only after the
    // value has arrived, and the value is delivered after the job returned.
    QThread* jobThread = nullptr;
    QThread* reportThread = nullptr;
    runInBackground<int>(
        &receiver, TaskHandle::make(),
        [&](std::stop_token) {
            jobThread = QThread::currentThread();
            return 42;
        },
        [&](int v) {
            value = v;
            reportThread = QThread::currentThread();
        },
        [](std::exception_ptr) { FAIL() << "no error expected"; });
    ASSERT_TRUE(spinUntil([&] { return value.has_value(); }));
    EXPECT_EQ(*value, 42);
    EXPECT_NE(jobThread, receiver.thread());
    // The receiver was made in the test's thread, so the report needs that thread's event loop,
    // which spinUntil runs.
    EXPECT_EQ(reportThread, receiver.thread());
}

TEST(Background, JobErrorsReachTheCallerUnchanged) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        // An exception_ptr shows its type only when rethrown. Each matcher does that and answers
        // false for another type, so an error wrapped or replaced on the way fails the case.
        std::function<bool(std::exception_ptr)> matches;
    };
    const Case cases[] = {
        {"decoding error", [] { throw DICOMError("Не удалось декодировать снимок: x"); },
         [](std::exception_ptr e) {
             try {
                 std::rethrow_exception(e);
             } catch (const DICOMError& error) {
                 return std::string(error.what()) == "Не удалось декодировать снимок: x";
             } catch (...) {}
             return false;
         }},
        {"cancellation", [] { throw Cancelled{}; },
         [](std::exception_ptr e) {
             try {
                 std::rethrow_exception(e);
             } catch (const Cancelled&) {
                 return true;
             } catch (...) {}
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        std::exception_ptr error;
        bool valueSeen = false;
        runInBackground<std::string>(
            &receiver, TaskHandle::make(),
            [&](std::stop_token) -> std::string {
                // Throws in both cases; the return below only gives the lambda its value type.
                c.raise();
                return "unreached";
            },
            [&](std::string) { valueSeen = true; }, [&](std::exception_ptr e) { error = e; });
        ASSERT_TRUE(spinUntil([&] { return error != nullptr; }));
        EXPECT_TRUE(c.matches(error));
        EXPECT_FALSE(valueSeen);
    }
}

TEST(Background, CancelWhileRunningReportsOnlyAfterTheJobReturned) {
    QObject receiver;
    // Only the flag of this gate is used. The job really blocks on the second one, after it has
    // seen the stop.
    Gate started;
    Gate finish;
    std::atomic<bool> returned = false;
    std::exception_ptr error;
    std::stop_source caller;  // the outer task the runner serves
    runInBackground<int>(
        &receiver, TaskHandle::make(caller.get_token()),
        [&](std::stop_token stop) -> int {
            started.reached = true;
            // The loop is bounded to about 20 seconds, so a stop that never arrives cannot hold
            // the pool thread for ever.
            for (int i = 0; i < 20000 && !stop.stop_requested(); ++i) QThread::msleep(1);
            finish.wait();  // keeps running after the stop, as a slow job would
            // Set before the throw, so an error that has been reported implies that this is
            // already true.
            returned = true;
            throw Cancelled{};
        },
        [](int) {}, [&](std::exception_ptr e) { error = e; });

    ASSERT_TRUE(spinUntil([&] { return started.reached.load(); }));
    // The stop goes to the caller's source and not to the task, so the job sees it only if the two
    // are linked.
    caller.request_stop();
    ASSERT_TRUE(spinUntil([&] { return finish.reached.load(); }));
    // Gives a report sent too early the time to be delivered. Without running the event loop the
    // check below would pass even if one were waiting in the queue.
    spinFor(100);
    EXPECT_EQ(error, nullptr) << "reported while the job was still running";

    finish.open.release();
    ASSERT_TRUE(spinUntil([&] { return error != nullptr; }));
    EXPECT_TRUE(returned);
}

TEST(Background, CancelBeforeStartGivesTheJobAStoppedToken) {
    struct Case {
        const char* name;
        std::function<TaskHandle()> make;
    };
    const Case cases[] = {
        {"caller stopped before the task was made",
         [] {
             // The source is gone when the lambda returns, so the stop has to live on in the
             // handle.
             std::stop_source caller;
             caller.request_stop();
             return TaskHandle::make(caller.get_token());
         }},
        {"task cancelled before the job was started",
         [] {
             TaskHandle task = TaskHandle::make();
             task.cancel();
             return task;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        std::optional<bool> stoppedAtStart;
        // The job is started even though its task is already stopped, and its value is delivered
        // like any other. Heeding the token is left to the job.
        runInBackground<bool>(
            &receiver, c.make(), [](std::stop_token stop) { return stop.stop_requested(); },
            [&](bool stopped) { stoppedAtStart = stopped; }, [](std::exception_ptr) {});
        ASSERT_TRUE(spinUntil([&] { return stoppedAtStart.has_value(); }));
        EXPECT_TRUE(*stoppedAtStart);
    }
}

TEST(Background, NothingReachesADestroyedReceiver) {
    // Destroyed while the job runs, and destroyed after the report was queued but before
    // the event loop delivered it.
    for (const bool afterQueued : {false, true}) {
        SCOPED_TRACE(afterQueued ? "after the report was queued" : "while the job runs");
        // Held by pointer so that each pass can destroy it at its own moment.
        auto receiver = std::make_unique<QObject>();
        Gate gate;
        std::atomic<bool> called = false;
        runInBackground<int>(
            receiver.get(), TaskHandle::make(),
            [&](std::stop_token) {
                gate.wait();
                return 1;
            },
            [&](int) { called = true; }, [&](std::exception_ptr) { called = true; });
        // This job does not wait at the gate, so its report can be queued while the first job is
        // still held. It also covers the form without a value.
        runInBackground(
            receiver.get(), TaskHandle::make(), [](std::stop_token) {}, [&] { called = true; },
            [&](std::exception_ptr) { called = true; });
        while (!gate.reached) QThread::msleep(1);  // no event loop: nothing is delivered yet

        if (afterQueued) {
            gate.open.release();
            // When the pool is idle both reports have been queued, but no event loop has run to
            // deliver them. Destroying the receiver now must drop them, as Qt does with events
            // posted to a destroyed object.
            QThreadPool::globalInstance()->waitForDone();
            receiver.reset();
        } else {
            receiver.reset();
            gate.open.release();
            // The job uses the gate on this stack frame, so it must have ended before the pass
            // does.
            QThreadPool::globalInstance()->waitForDone();
        }
        // Runs whatever is still queued, so that a call to the dead receiver would show up in the
        // flag.
        spinFor(100);
        EXPECT_FALSE(called);
    }
}

TEST(Background, JobWithoutAValueReportsItsEnd) {
    QObject receiver;
    bool done = false;
    // Written by the pool thread, hence atomic; done is written on the receiver's thread, which is
    // this one.
    std::atomic<bool> ran = false;
    runInBackground(
        &receiver, TaskHandle::make(), [&](std::stop_token) { ran = true; }, [&] { done = true; },
        [](std::exception_ptr) {});
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_TRUE(ran);
}

}  // namespace varnholt
