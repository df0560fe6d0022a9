// The machine's speech engine: Qt's "speechd" engine offers Russian with a Russian voice,
// espeak-ng renders Russian, and the program's queued speech output speaks through it.
// The speech daemon runs under a private runtime folder and home, plays into ALSA's null
// device, and is stopped by its PID. The engine keeps its first connection for the whole
// process, so the engine's tests share one daemon.
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assistant/production_dictation.h"
#include "assistant/russian_speech_output.h"
#include "spin_until.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;
using test::spinUntil;

/// Sets an environment variable (or removes it) for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

/// A private runtime folder (mode 0700) and home for the speech daemon that the engine
/// spawns; the daemon and its modules are found by that folder and stopped by PID.
class PrivateSpeechSession {
public:
    PrivateSpeechSession() {
        EXPECT_TRUE(root_.isValid());
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
        const fs::path home = runtime() / "home";
        fs::create_directories(home / ".config/speech-dispatcher");
        fs::copy_file("/etc/speech-dispatcher/speechd.conf", home / ".config/speech-dispatcher/speechd.conf");
        std::ofstream(home / ".config/speech-dispatcher/speechd.conf", std::ios::app)
            << "\nAudioOutputMethod \"alsa\"\n";
        std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
    }
    ~PrivateSpeechSession() { stopDaemons(); }

    fs::path runtime() const { return root_.path().toStdString(); }

    /// Stops every process of this session: the one in the daemon's pid file and every
    /// process started with this runtime folder. Returns how many there were.
    size_t stopDaemons() {
        std::set<pid_t> pids;
        std::ifstream pidFile(runtime() / "speech-dispatcher/pid/speech-dispatcher.pid");
        if (pid_t pid = 0; pidFile >> pid && pid > 0) pids.insert(pid);
        const std::string marker = "XDG_RUNTIME_DIR=" + runtime().string();
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = std::stoi(name);
            if (pid == ::getpid()) continue;
            std::ifstream environ(entry.path() / "environ", std::ios::binary);
            const std::string variables{std::istreambuf_iterator<char>(environ), {}};
            if (variables.find(std::string(1, '\0') + marker + '\0') != std::string::npos ||
                variables.rfind(marker + '\0', 0) == 0)
                pids.insert(pid);
        }
        for (pid_t pid : pids) ::kill(pid, SIGTERM);
        for (pid_t pid : pids) {
            if (!spinUntil([&] { return !running(pid); }, 5000)) {
                ADD_FAILURE() << "process " << pid << " did not end on SIGTERM";
                ::kill(pid, SIGKILL);
            }
        }
        return pids.size();
    }

private:
    QTemporaryDir root_;
    ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtime().string()};
    ScopedVariable home_{"HOME", (runtime() / "home").string()};
    ScopedVariable config_{"XDG_CONFIG_HOME", std::nullopt};
    ScopedVariable cache_{"XDG_CACHE_HOME", std::nullopt};
    ScopedVariable data_{"XDG_DATA_HOME", std::nullopt};
    ScopedVariable address_{"SPEECHD_ADDRESS", std::nullopt};
};

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

class SpeechEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session_ = new PrivateSpeechSession; }
    static void TearDownTestSuite() {
        EXPECT_GE(session_->stopDaemons(), 1u);
        EXPECT_FALSE(fs::exists(session_->runtime() / "speech-dispatcher/pid/speech-dispatcher.pid"));
        delete session_;
        session_ = nullptr;
    }

private:
    static PrivateSpeechSession* session_;
};

PrivateSpeechSession* SpeechEngineTest::session_ = nullptr;

TEST_F(SpeechEngineTest, SpeechdOffersRussianWithARussianVoice) {
    QTextToSpeech engine(QStringLiteral("speechd"));
    ASSERT_TRUE(spinUntil([&] { return engine.state() == QTextToSpeech::Ready; }, 10000)) << "state " << engine.state();
    EXPECT_TRUE(engine.availableLocales().contains(kRussian));
    engine.setLocale(kRussian);
    EXPECT_EQ(engine.locale(), kRussian);
    const QList<QVoice> voices = engine.availableVoices();
    ASSERT_FALSE(voices.isEmpty());
    const auto russian = std::find_if(voices.begin(), voices.end(), [](const QVoice& voice) {
        return voice.locale().language() == QLocale::Russian;
    });
    ASSERT_NE(russian, voices.end());
    EXPECT_TRUE(russian->name().contains(QStringLiteral("Russian"))) << russian->name().toStdString();
}

/// Makes the real engine on the speech thread once the test opens the gate, and records
/// what happens to it; shared, as a thread left running can outlive the test's frame.
struct EngineGate {
    QSemaphore open;
    std::atomic<bool> entered = false;
    std::atomic<bool> timedOut = false;  // the gate stayed shut: the caller was held up
    std::atomic<QThread*> thread = nullptr;
    std::atomic<bool> spoke = false;
    std::atomic<bool> engineGone = false;
};

SpeechEngineFactory gatedSpeechd(const std::shared_ptr<EngineGate>& gate) {
    return [gate](QObject* parent) {
        gate->thread = QThread::currentThread();
        gate->entered = true;
        if (!gate->open.tryAcquire(1, 10000)) gate->timedOut = true;
        auto* engine = new QTextToSpeech(QStringLiteral("speechd"), parent);
        QObject::connect(engine, &QObject::destroyed, [gate] { gate->engineGone = true; });
        QObject::connect(engine, &QTextToSpeech::stateChanged, [gate](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking) gate->spoke = true;
        });
        return engine;
    };
}

/// What the output reports back on the test's thread.
struct Reports {
    explicit Reports(RussianSpeechOutput& output) {
        QObject::connect(&output, &RussianSpeechOutput::engineMade,
                         [this](const QLocale& locale, const QLocale& voice) {
                             this->locale = locale;
                             voiceLocale = voice;
                         });
        QObject::connect(&output, &RussianSpeechOutput::engineStateChanged,
                         [this](QTextToSpeech::State state) { states.push_back(state); });
        QObject::connect(&output, &RussianSpeechOutput::textEnded,
                         [this](const QString& text) { ended.push_back(text); });
    }
    std::optional<QLocale> locale;
    std::optional<QLocale> voiceLocale;
    std::vector<QTextToSpeech::State> states;
    std::vector<QString> ended;
};

// Both texts are handed over while the engine cannot be made yet, so speak() cannot have
// waited for it (it would have held the gate shut until it gave up). The second text then
// waits until the first has been spoken to the end: the engine speaks, becomes ready, and
// speaks again.
TEST_F(SpeechEngineTest, QueuedTextsAreSpokenInOrderWithoutHoldingTheCaller) {
    const auto gate = std::make_shared<EngineGate>();
    RussianSpeechOutput output(gatedSpeechd(gate), RussianSpeechOutput::kEndWait);
    Reports reports(output);
    output.speak(QStringLiteral(" \n"));  // nothing to say: no thread, no engine
    EXPECT_FALSE(output.started());
    output.speak(QStringLiteral("Первый ответ."));
    output.speak(QStringLiteral("Второй ответ."));
    EXPECT_TRUE(output.started());
    ASSERT_TRUE(spinUntil([&] { return gate->entered.load(); }, 5000));
    EXPECT_NE(gate->thread.load(), QThread::currentThread());
    gate->open.release();
    EXPECT_TRUE(spinUntil([&] { return reports.ended.size() == 2; }, 20000)) << "ended " << reports.ended.size();
    EXPECT_FALSE(gate->timedOut);
    EXPECT_EQ(reports.ended, (std::vector<QString>{QStringLiteral("Первый ответ."), QStringLiteral("Второй ответ.")}));
    EXPECT_EQ(reports.states, (std::vector<QTextToSpeech::State>{QTextToSpeech::Speaking, QTextToSpeech::Ready,
                                                                 QTextToSpeech::Speaking, QTextToSpeech::Ready}));
    EXPECT_EQ(reports.locale, kRussian);
    ASSERT_TRUE(reports.voiceLocale);
    EXPECT_EQ(reports.voiceLocale->language(), QLocale::Russian);
}

// The program's own output makes nothing until it is handed a text, and then returns
// without waiting for the engine.
TEST_F(SpeechEngineTest, TheProgramsOutputSpeaksWithoutHoldingTheCaller) {
    const std::unique_ptr<SpeechOutput> made = russianSpeechOutput();
    auto* output = dynamic_cast<RussianSpeechOutput*>(made.get());
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->started());
    Reports reports(*output);
    QElapsedTimer timer;
    timer.start();
    output->speak(QStringLiteral("Ответ."));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(spinUntil([&] { return reports.ended.size() == 1; }, 20000));
    EXPECT_EQ(reports.locale, kRussian);
}

// Ended while the engine is being made: the end waits for it, the engine goes with the
// thread, and the queued text is never begun.
TEST_F(SpeechEngineTest, EndingWhileTheEngineStartsWaitsForItAndSpeaksNothing) {
    const auto gate = std::make_shared<EngineGate>();
    auto output = std::make_unique<RussianSpeechOutput>(gatedSpeechd(gate), std::chrono::milliseconds(15000));
    output->speak(QStringLiteral("Ответ."));
    ASSERT_TRUE(spinUntil([&] { return gate->entered.load(); }, 5000));
    std::thread opener([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gate->open.release();
    });
    output.reset();
    opener.join();
    EXPECT_TRUE(gate->engineGone);
    test::settle(200);
    EXPECT_FALSE(gate->spoke);
}

// An engine that does not come up holds the end no longer than the end wait; its thread
// ends by itself once the engine is made, and takes the engine and itself with it.
TEST_F(SpeechEngineTest, EndingDoesNotWaitLongerThanItsBound) {
    const auto gate = std::make_shared<EngineGate>();
    auto output = std::make_unique<RussianSpeechOutput>(gatedSpeechd(gate), std::chrono::milliseconds(100));
    output->speak(QStringLiteral("Ответ."));
    ASSERT_TRUE(spinUntil([&] { return gate->entered.load(); }, 5000));
    const QPointer<QThread> thread(gate->thread.load());
    QElapsedTimer timer;
    timer.start();
    output.reset();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(thread.isNull());
    gate->open.release();
    EXPECT_TRUE(spinUntil([&] { return thread.isNull(); }, 10000));
    EXPECT_TRUE(gate->engineGone);
    EXPECT_FALSE(gate->spoke);
}

TEST(EspeakTest, RendersRussianAsWAV) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("speech.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("ru"), QStringLiteral("-w"), file,
                                               QStringLiteral("Грыжа межпозвонкового диска на уровне L4–L5.")});
    ASSERT_TRUE(espeak.waitForFinished(20000));
    EXPECT_EQ(espeak.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(espeak.exitCode(), 0) << espeak.readAllStandardError().toStdString();
    QFile wav(file);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray bytes = wav.readAll();
    ASSERT_GT(bytes.size(), 20000);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 4), "WAVE");
}

}  // namespace
}  // namespace varnholt
