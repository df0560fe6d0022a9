// Dictation into the transcript: the permission questions, the refusals, the recognizer's
// reports arriving from its own thread, and stopping.
#include <QSettings>
#include <gtest/gtest.h>

#include "assistant/assistant_status.h"
#include "assistant/corvasse_assistant.h"
#include "dictation_fakes.h"
#include "spin_until.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

using test::settle;

// Reads the char16_t array up to its terminating zero, so the status constants can be compared
// with the QString that status() returns.
QString text(const char16_t* status) { return QString::fromUtf16(status); }

/// The assistant over the fakes, made at its first use.
struct DictationRig {
    /// The assistant over the fakes, as the logs are scripted at the time of the call.
    CorvasseAssistant& assistant() {
        // Built once, at the first call. withRecognizer is read only here, so a test must clear it
        // earlier, while values inside the logs are read by the fakes each time they are asked. A
        // call after destroyAssistant would build a new assistant over the same logs and
        // preferences.
        if (!assistant_) {
            AssistantServices services;
            services.permissions = std::make_unique<test::FakePermissions>(permissions);
            if (withRecognizer) services.recognizer = std::make_unique<test::FakeRecognizer>(recognizer);
            services.audio = std::make_unique<test::FakeAudioInput>(audio);
            // The test keeps no handle on what is spoken, since nothing here checks it.
            services.speaker = std::make_unique<test::FakeSpeaker>(std::make_shared<std::vector<QString>>());
            assistant_ = std::make_unique<CorvasseAssistant>(preferences_, std::move(services));
        }
        return *assistant_;
    }
    // The logs keep the waiting answers and the recognition handlers, so a test can still call
    // them once the assistant is gone.
    void destroyAssistant() { assistant_.reset(); }

    /// Starts a dictation that the fakes let through.
    void startDictation() {
        // With answerLater false, both permissions are answered inside startRecording, so
        // recording can be checked at once. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        assistant().startRecording();
        ASSERT_TRUE(assistant().recording());
    }

    /// A report from the recognizer's thread, applied once the UI thread has run it.
    void report(std::optional<RecognitionResult> result, bool error = false, std::optional<size_t> index = {}) {
        // The log joins its thread, which shows only that the handler has returned. The change to
        // the assistant waits for the UI thread, which settle lets run; checking the transcript
        // without it could see the old text.
        recognizer->report(std::move(result), error, index);
        settle(30);
    }

    // The fake clears the tap in removeTap, so a null tap means it was removed or never installed.
    void expectIdle() {
        EXPECT_FALSE(assistant().recording());
        EXPECT_EQ(audio->tap, nullptr);
    }

    // Shared with the fakes: the assistant owns the fakes, while the test scripts and reads the
    // logs from outside.
    std::shared_ptr<test::PermissionLog> permissions = std::make_shared<test::PermissionLog>();
    std::shared_ptr<test::RecognizerLog> recognizer = std::make_shared<test::RecognizerLog>();
    std::shared_ptr<test::AudioLog> audio = std::make_shared<test::AudioLog>();
    bool withRecognizer = true;

    // The order of these three members matters. The settings need the folder's path when they are
    // built, and destruction runs backwards: first the assistant, then the settings it was given,
    // then the folder.
    TestFolder folder_{currentTestName()};
    QSettings preferences_{QString::fromStdString((folder_ / "preferences.ini").string()), QSettings::IniFormat};
    std::unique_ptr<CorvasseAssistant> assistant_;
};

// The rig is kept apart from the fixture so that a test can also make fresh rigs of its own, as
// the refusals do for each case.
class DictationTest : public ::testing::Test, public DictationRig {};

TEST_F(DictationTest, StartsWithTheTapFeedingTheRequest) {
    // Differs from the fake's default of 1 channel at 16000, so the tap format checked below must
    // have come from the input.
    audio->format = {2, 48000};
    startDictation();
    EXPECT_EQ(assistant().status(), text(assistant_status::kDictating));
    EXPECT_EQ(permissions->speechAsked, 1);
    EXPECT_EQ(permissions->microphoneAsked, 1);
    EXPECT_EQ(audio->tapFrames, 1024);
    EXPECT_EQ(audio->tapFormat.channels, 2);
    EXPECT_EQ(audio->tapFormat.sampleRate, 48000);
    EXPECT_EQ(audio->started, 1);
    ASSERT_EQ(recognizer->requests.size(), 1u);
    ASSERT_EQ(recognizer->handlers.size(), 1u);

    audio->capture(1024);
    audio->capture(512);
    // The request counts samples, not frames: 1024 and 512 frames of two channels make 3072. Each
    // capture joins its thread, so the count is complete here.
    EXPECT_EQ(recognizer->requests[0]->samples, (1024u + 512u) * 2u);
}

TEST_F(DictationTest, EveryPartialResultReplacesTheWholeTranscript) {
    // Typed text is replaced as well: the first report leaves only its own word, with nothing
    // appended to what stood there.
    assistant().setTranscript(QStringLiteral("напечатано до диктовки"));
    startDictation();
    report(RecognitionResult{QStringLiteral("грыжа"), false});
    EXPECT_EQ(assistant().transcript(), QStringLiteral("грыжа"));
    report(RecognitionResult{QStringLiteral("грыжа диска L4"), false});
    EXPECT_EQ(assistant().transcript(), QStringLiteral("грыжа диска L4"));
    EXPECT_TRUE(assistant().recording());
    EXPECT_EQ(*recognizer->cancelled, 0);
}

// A final result, or an error with or without a result, ends dictation; the text so far
// stays for the doctor to check, and so does the dictation status.
TEST_F(DictationTest, FinalResultsAndErrorsStopAndKeepTheText) {
    struct Ending {
        const char* name;
        std::optional<RecognitionResult> result;
        bool error;
        QString transcript;
    };
    // With an error alone there is no new text, so the earlier partial result must remain. An
    // error that brings a result still has its text applied before dictation ends.
    const std::vector<Ending> endings = {
        {"final result", RecognitionResult{QStringLiteral("грыжа диска L4–L5"), true}, false,
         QStringLiteral("грыжа диска L4–L5")},
        {"error alone", std::nullopt, true, QStringLiteral("грыжа диска")},
        {"error with a partial result", RecognitionResult{QStringLiteral("грыжа диска L4"), false}, true,
         QStringLiteral("грыжа диска L4")},
    };
    // One assistant serves all the endings, so each pass also shows that dictation can start again
    // after the previous one. The logs add up over the passes, hence the difference in cancelled
    // and the look at the last request.
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        startDictation();
        report(RecognitionResult{QStringLiteral("грыжа диска"), false});
        const int cancelledBefore = *recognizer->cancelled;
        report(ending.result, ending.error);
        expectIdle();
        EXPECT_EQ(assistant().transcript(), ending.transcript);
        EXPECT_EQ(assistant().status(), text(assistant_status::kDictating));
        EXPECT_TRUE(recognizer->requests.back()->ended);
        EXPECT_EQ(*recognizer->cancelled, cancelledBefore + 1);
        EXPECT_EQ(audio->tapsRemoved, audio->tapsInstalled);
    }
}

TEST_F(DictationTest, StoppingTwiceOrWithoutDictationChangesNothing) {
    assistant().setTranscript(QStringLiteral("вопрос"));
    int recordingChanges = 0;
    int statusChanges = 0;
    QObject::connect(&assistant(), &CorvasseAssistant::recordingChanged, [&] { ++recordingChanges; });
    QObject::connect(&assistant(), &CorvasseAssistant::statusChanged, [&] { ++statusChanges; });

    // Nothing has run yet, so these stops must emit no signal and leave the initial status in
    // place.
    assistant().stopRecording();
    assistant().stopRecording();
    expectIdle();
    EXPECT_EQ(recordingChanges, 0);
    EXPECT_EQ(statusChanges, 0);
    EXPECT_EQ(assistant().status(), text(assistant_status::kNotChecked));
    EXPECT_EQ(assistant().transcript(), QStringLiteral("вопрос"));

    startDictation();
    report(RecognitionResult{QStringLiteral("продиктовано"), false});
    assistant().stopRecording();
    assistant().stopRecording();
    expectIdle();
    EXPECT_EQ(*recognizer->cancelled, 1);
    EXPECT_EQ(audio->tapsRemoved, 1);
    // One change for the start and one for the first stop; the second stop adds none.
    EXPECT_EQ(recordingChanges, 2);
    EXPECT_EQ(assistant().status(), text(assistant_status::kDictating));
    EXPECT_EQ(assistant().transcript(), QStringLiteral("продиктовано"));
}

TEST_F(DictationTest, StartingWhileRecordingAsksNothing) {
    startDictation();
    // Ignored before the first permission question, so every count stays at 1.
    assistant().startRecording();
    EXPECT_EQ(permissions->speechAsked, 1);
    EXPECT_EQ(permissions->microphoneAsked, 1);
    EXPECT_EQ(recognizer->requestsMade, 1);
    EXPECT_EQ(audio->tapsInstalled, 1);
    EXPECT_TRUE(assistant().recording());
}

// Each refusal names its reason and leaves no dictation running: no tap, no task.
TEST_F(DictationTest, RefusalsSayWhyAndLeaveDictationIdle) {
    // The three counts show how far a start gets: speech permission, microphone permission,
    // recognizer, request, input format, tap, capture. A refusal at one step leaves the later
    // counts at 0.
    struct Refusal {
        const char* name;
        std::function<void(DictationRig&)> script;
        const char16_t* status;
        int microphoneAsked;
        int requestsMade;
        int tapsInstalled;
    };
    const std::vector<Refusal> refusals = {
        {"speech recognition denied", [](DictationRig& t) { t.permissions->speechGranted = false; },
         assistant_status::kNoSpeechPermission, 0, 0, 0},
        {"microphone denied", [](DictationRig& t) { t.permissions->microphoneGranted = false; },
         assistant_status::kNoMicrophonePermission, 1, 0, 0},
        {"no recognizer", [](DictationRig& t) { t.withRecognizer = false; }, assistant_status::kNoLocalRecognition, 1,
         0, 0},
        {"recognizer not available", [](DictationRig& t) { t.recognizer->available = false; },
         assistant_status::kNoLocalRecognition, 1, 0, 0},
        {"a cloud recognizer only", [](DictationRig& t) { t.recognizer->onDevice = false; },
         assistant_status::kNoLocalRecognition, 1, 0, 0},
        {"input without channels",
         [](DictationRig& t) {
             // No channels but a usable rate; the next case has a channel but rate 0, so each half
             // of the format check is tried alone.
             t.audio->format = {0, 16000};
         },
         assistant_status::kNoMicrophone, 1, 1, 0},
        {"input at rate 0",
         [](DictationRig& t) {
             t.audio->format = {1, 0};
         },
         assistant_status::kNoMicrophone, 1, 1, 0},
        {"capture does not start", [](DictationRig& t) { t.audio->startSucceeds = false; },
         assistant_status::kMicrophoneFailed, 1, 1, 1},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A new rig for each case, scripted before its assistant exists, because withRecognizer
        // counts only at that moment.
        DictationRig t;
        refusal.script(t);
        t.assistant().startRecording();
        EXPECT_EQ(t.assistant().status(), text(refusal.status));
        EXPECT_EQ(t.permissions->speechAsked, 1);
        EXPECT_EQ(t.permissions->microphoneAsked, refusal.microphoneAsked);
        EXPECT_EQ(t.recognizer->requestsMade, refusal.requestsMade);
        EXPECT_EQ(t.audio->tapsInstalled, refusal.tapsInstalled);
        // Only the failed capture gets as far as a tap, and there one installed must be matched by
        // one removed.
        EXPECT_EQ(t.audio->tapsRemoved, refusal.tapsInstalled);
        // Holds even when capture fails after the request and tap were made: recognition begins
        // only once the microphone has started.
        EXPECT_TRUE(t.recognizer->handlers.empty());
        t.expectIdle();
    }
}

// The failed start went through stopRecording: the request it made is ended too.
TEST_F(DictationTest, AFailedStartEndsItsRequest) {
    audio->startSucceeds = false;
    assistant().startRecording();
    ASSERT_EQ(recognizer->requests.size(), 1u);
    EXPECT_TRUE(recognizer->requests[0]->ended);
    // The input is stopped even though its start returned false.
    EXPECT_EQ(audio->stopped, 1);
}

TEST_F(DictationTest, PermissionAnswersMayComeLater) {
    permissions->answerLater = true;
    assistant().startRecording();
    EXPECT_FALSE(assistant().recording());
    // The microphone is asked about only after speech recognition is granted. Answered questions
    // stay in the list, so speech is at index 0 and the microphone at index 1.
    EXPECT_EQ(permissions->microphoneAsked, 0);
    ASSERT_EQ(permissions->waiting.size(), 1u);
    permissions->waiting[0](true);
    EXPECT_EQ(permissions->microphoneAsked, 1);
    ASSERT_EQ(permissions->waiting.size(), 2u);
    permissions->waiting[1](true);
    EXPECT_TRUE(assistant().recording());
    EXPECT_EQ(assistant().status(), text(assistant_status::kDictating));
}

// Of two starts waiting for their answers only the later one goes on; a stop in between
// ends a start still waiting; an answer after the assistant is gone does nothing.
TEST_F(DictationTest, AnswersOfAnEarlierStartAreDropped) {
    permissions->answerLater = true;
    assistant().startRecording();
    assistant().startRecording();
    // Both entries are speech questions. The first one's yes leads nowhere; the second one's yes
    // adds the microphone question at index 2.
    ASSERT_EQ(permissions->waiting.size(), 2u);
    permissions->waiting[0](true);
    EXPECT_EQ(permissions->microphoneAsked, 0);
    permissions->waiting[1](true);
    ASSERT_EQ(permissions->waiting.size(), 3u);
    permissions->waiting[2](true);
    EXPECT_TRUE(assistant().recording());
    EXPECT_EQ(recognizer->requestsMade, 1);

    assistant().stopRecording();
    assistant().startRecording();
    assistant().stopRecording();
    permissions->waiting.back()(true);
    // Still the one question from the start that went through; the yes given after the stop asks
    // nothing more.
    EXPECT_EQ(permissions->microphoneAsked, 1);
    EXPECT_FALSE(assistant().recording());

    assistant().startRecording();
    destroyAssistant();
    // A denial normally sets a status, as the refusals show, so this answer would touch the
    // destroyed assistant if it were not dropped.
    permissions->waiting.back()(false);
}

TEST_F(DictationTest, LateResultsAreDropped) {
    startDictation();
    assistant().stopRecording();
    // Even a final result is ignored once its dictation was stopped, although its handler can
    // still be called.
    report(RecognitionResult{QStringLiteral("после остановки"), true});
    EXPECT_EQ(assistant().transcript(), QString());

    startDictation();
    // Index 0 is the handler of the stopped dictation, called while the second one runs. It must
    // neither write its text nor disturb the running one, whose own report is then accepted.
    report(RecognitionResult{QStringLiteral("прежняя диктовка"), false}, false, 0);
    EXPECT_EQ(assistant().transcript(), QString());
    EXPECT_TRUE(assistant().recording());
    report(RecognitionResult{QStringLiteral("новая диктовка"), false});
    EXPECT_EQ(assistant().transcript(), QStringLiteral("новая диктовка"));

    // A report that arrives while the assistant is being destroyed, or after, reaches nothing.
    destroyAssistant();
    // There is nothing left to compare; the test passes if the handler, and whatever the UI thread
    // runs during settle, does not reach the destroyed assistant.
    report(RecognitionResult{QStringLiteral("после конца"), true});
}

TEST(ProductionDictationTest, ThereIsNoLocalRecognizer) {
    TestFolder folder(currentTestName());
    QSettings preferences(QString::fromStdString((folder / "preferences.ini").string()), QSettings::IniFormat);
    // No services are passed, so the assistant uses the program's own.
    CorvasseAssistant assistant(preferences);
    assistant.startRecording();
    // Checked without waiting: the recognizer is looked at only after both permissions, so these
    // must have been granted within startRecording.
    EXPECT_EQ(assistant.status(), text(assistant_status::kNoLocalRecognition));
    EXPECT_FALSE(assistant.recording());
    assistant.stopRecording();
}

}  // namespace
}  // namespace varnholt
