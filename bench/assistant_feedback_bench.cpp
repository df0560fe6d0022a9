// The assistant's comment queue at 10 000 records: `addFeedback` (the whole queue encoded,
// stored under "corvasseFeedback" and the settings file synced) and the start-up that reads
// the queue (the settings file opened and the assistant constructed on it), in a settings
// file of the native format as the program's preferences are kept, beside Python's json
// module encoding and writing the same queue (fsync, then a rename over the old file, as
// the settings store saves) and reading and decoding it, in the same run.
//
// The start-up is timed twice: on the value an earlier build stored (the compact JSON as a
// byte array), which must still read back, and on the value `addFeedback` of this build
// wrote. Ours and Python take turns repetition by repetition. Ratio ours ÷ Python per
// repetition; goal ≤ 2 for each of the three. Where the time goes: the settings store is
// also timed alone on the same JSON, as a byte array and as text, and the sizes of its files
// are shown.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assistant/corvasse_assistant.h"
#include "support/uuid_value.h"
#include "support/bench_timing.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/script_process.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace {

constexpr int kRecords = 10'000;
constexpr int kRepetitions = 9;
constexpr double kGoal = 2.0;
const std::string kScript = std::string(VARNHOLT_BENCH_DIR) + "/support/python_json_queue_timing.py";

/// A stored queue as the doctor fills it, in the stored form an earlier build wrote (a
/// compact JSON array; upper-case UUIDs, dates as seconds since 2001-01-01 UTC): Russian
/// comments of a sentence or two, each with the context the screen passes (a case under its
/// pseudonym, the stage and instrument, a card), every fiftieth with candidate weights.
std::string makeStoredQueue() {
    nlohmann::json queue = nlohmann::json::array();
    for (int i = 0; i < kRecords; ++i) {
        nlohmann::json record{
            {"id", UUID::random().text()},
            {"date", 788'000'000.0 + i * 61.25},
            {"comment", fmt::format("Комментарий {}: модель назвала корешок S1 без оговорки о неопределённости, а на "
                                    "снимке уровень L5–S1 виден плохо.",
                                    i + 1)},
            {"context", fmt::format("Случай «Пациент-{:04}» (псевдоним). L5–S1, этап «Флавэктомия», инструмент "
                                    "«Кусачки Керрисона 3 мм». Источники: [src-{}] Микродискэктомия: техника и "
                                    "осложнения.",
                                    i % 97, i % 31)},
            {"modelID", "thinkingmachines/Inkling-2-Mini"},
            {"status", "pending_expert_review"}};
        if (i % 50 == 0) record["candidateWeights"] = "inkling-2-mini-lantrel-r1";
        queue.push_back(std::move(record));
    }
    return queue.dump();
}

/// Microphone and speech that do nothing: the benchmark times the queue, not the devices.
struct SilentMicrophone final : AudioInput {
    AudioFormat inputFormat() const override { return {}; }
    void installTap(int, AudioFormat, std::function<void(const AudioBuffer&)>) override {}
    void removeTap() override {}
    bool start() override { return false; }
    void stop() override {}
};
struct SilentSpeech final : SpeechOutput {
    void speak(const QString&) override {}
};

AssistantServices silentServices() {
    AssistantServices services;
    services.audio = std::make_unique<SilentMicrophone>();
    services.speaker = std::make_unique<SilentSpeech>();
    return services;
}

struct StartUp {
    double seconds = 0;
    std::size_t records = 0;
};

/// Copies the settings file to a name this process has not opened yet, then opens it and
/// constructs the assistant on it, as the program starts.
StartUp startUp(const std::filesystem::path& stored, const std::filesystem::path& copy) {
    std::filesystem::copy_file(stored, copy, std::filesystem::copy_options::overwrite_existing);
    const QString file = QString::fromStdString(copy.string());
    const auto start = BenchClock::now();
    QSettings preferences(file, QSettings::NativeFormat);
    const CorvasseAssistant assistant(preferences, silentServices());
    StartUp result{secondsSince(start), assistant.feedback().size()};
    return result;
}

/// Queues one comment on the stored queue and syncs the file; its seconds.
double addOne(const QString& file) {
    QSettings preferences(file, QSettings::NativeFormat);
    CorvasseAssistant assistant(preferences, silentServices());
    if (assistant.feedback().size() != std::size_t(kRecords)) throw std::runtime_error("the stored queue was not read");
    const auto start = BenchClock::now();
    assistant.addFeedback(QStringLiteral("  Новый комментарий: ответ не назвал уровень.\n"),
                          QStringLiteral("Случай «Пациент-0001» (псевдоним). L5–S1."));
    preferences.sync();
    const double seconds = secondsSince(start);
    if (preferences.status() != QSettings::NoError) throw std::runtime_error("the settings file was not written");
    return seconds;
}

/// The settings store alone on the same JSON, stored as a byte array (the earlier build's
/// value) or as text: setValue and sync into a new file, then that file opened and the value
/// read back, under a name this process has not opened.
struct StoreTimes {
    double write = 0;
    double read = 0;
    std::uintmax_t size = 0;
};

StoreTimes storeAlone(const std::filesystem::path& file, const QVariant& value) {
    const QString name = QString::fromStdString(file.string());
    StoreTimes times;
    auto start = BenchClock::now();
    {
        QSettings preferences(name, QSettings::NativeFormat);
        preferences.setValue(QLatin1String(kAssistantFeedbackKey), value);
        preferences.sync();
    }
    times.write = secondsSince(start);
    const std::filesystem::path copy = file.string() + ".read";
    std::filesystem::copy_file(file, copy);
    start = BenchClock::now();
    {
        const QSettings preferences(QString::fromStdString(copy.string()), QSettings::NativeFormat);
        if (preferences.value(QLatin1String(kAssistantFeedbackKey)) != value)
            throw std::runtime_error("the settings store did not give the value back");
    }
    times.read = secondsSince(start);
    times.size = std::filesystem::file_size(file);
    std::filesystem::remove(file);
    std::filesystem::remove(copy);
    return times;
}

std::uintmax_t fileSize(const std::filesystem::path& file) { return std::filesystem::file_size(file); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        const ScratchFolder scratch;
        const std::filesystem::path earlier = scratch.path() / "earlier.conf";
        const std::filesystem::path json = scratch.path() / "queue-source.json";
        const QString earlierFile = QString::fromStdString(earlier.string());

        // The queue as an earlier build stored it: the compact JSON as a byte array.
        const std::string stored = makeStoredQueue();
        {
            QSettings preferences(earlierFile, QSettings::NativeFormat);
            preferences.setValue(QLatin1String(kAssistantFeedbackKey), QByteArray::fromStdString(stored));
            preferences.sync();
        }
        std::ofstream(json, std::ios::binary) << stored;

        std::filesystem::create_directory(scratch.path() / "python");
        ScriptProcess python({"/usr/bin/python3", kScript, json.string(), (scratch.path() / "python").string()});
        python.reply("ready");

        BenchResult add{fmt::format("assistant addFeedback on {} records (encode, store, sync)", kRecords),
                        "Python json.dumps + write + fsync + rename",
                        {},
                        kGoal};
        BenchResult readEarlier{fmt::format("assistant start-up on {} records stored by an earlier build", kRecords),
                                "Python read + json.loads",
                                {},
                                kGoal};
        BenchResult readOwn{fmt::format("assistant start-up on {} records stored by addFeedback", kRecords),
                            "Python read + json.loads",
                            {},
                            kGoal};
        fmt::print("Comment queue of {} records: {:.1f} MB of JSON; earlier build's settings file {:.1f} MB\n",
                   kRecords, stored.size() / 1e6, fileSize(earlier) / 1e6);
        // Where the time goes: the settings store alone, with the queue's JSON as a byte array
        // and as text; the rest of ours is the JSON encoding and decoding.
        const QByteArray bytes = QByteArray::fromStdString(stored);
        std::vector<StoreTimes> asBytes, asText;
        std::vector<double> encodeTimes, decodeTimes, toTextTimes, toBytesTimes;
        std::uintmax_t written = 0;
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            // Every file under a name of its own: the store keeps what it parsed per name.
            const auto named = [&](const char* role) {
                return scratch.path() / fmt::format("{}-{}.conf", role, repetition);
            };
            const std::filesystem::path work = named("preferences");
            std::filesystem::copy_file(earlier, work);
            const StartUp fromEarlier = startUp(earlier, named("start-earlier"));
            if (fromEarlier.records != std::size_t(kRecords))
                throw std::runtime_error("the earlier build's queue did not read back");
            const std::vector<double> pythonWrite = python.numbers("write");
            const double ours = addOne(QString::fromStdString(work.string()));
            const std::vector<double> pythonRead = python.numbers("read");
            const StartUp fromOwn = startUp(work, named("start-own"));
            if (fromOwn.records != std::size_t(kRecords) + 1)
                throw std::runtime_error("the queue addFeedback stored did not read back");
            written = fileSize(work);
            for (const char* role : {"preferences", "start-earlier", "start-own"}) std::filesystem::remove(named(role));

            {
                auto start = BenchClock::now();
                const auto decoded = decodeStoredFeedback(stored);
                decodeTimes.push_back(secondsSince(start) * 1e3);
                if (!decoded) throw std::runtime_error("the stored queue did not decode");
                start = BenchClock::now();
                const std::string encoded = encodeStoredFeedback(*decoded);
                encodeTimes.push_back(secondsSince(start) * 1e3);
                start = BenchClock::now();
                const QString text = QString::fromUtf8(encoded.data(), qsizetype(encoded.size()));
                toTextTimes.push_back(secondsSince(start) * 1e3);
                start = BenchClock::now();
                const QByteArray utf8 = text.toUtf8();
                toBytesTimes.push_back(secondsSince(start) * 1e3);
                if (utf8.size() != qsizetype(encoded.size())) throw std::runtime_error("the text did not convert back");
            }
            asBytes.push_back(storeAlone(named("store-bytes"), QVariant(bytes)));
            asText.push_back(storeAlone(named("store-text"), QVariant(QString::fromUtf8(bytes))));

            add.ratios.push_back(ours / pythonWrite.front());
            readEarlier.ratios.push_back(fromEarlier.seconds / pythonRead.front());
            readOwn.ratios.push_back(fromOwn.seconds / pythonRead.front());
            fmt::print(
                "  run {}: addFeedback {:.1f} ms, Python write {:.1f} ms ({:.1f} MB); start-up {:.1f} ms (earlier "
                "value), {:.1f} ms (own value), Python read {:.1f} ms\n",
                repetition + 1, ours * 1e3, pythonWrite.front() * 1e3, pythonWrite.at(1) / 1e6,
                fromEarlier.seconds * 1e3, fromOwn.seconds * 1e3, pythonRead.front() * 1e3);
        }
        fmt::print("  settings file written by addFeedback: {:.1f} MB\n", written / 1e6);
        const auto medianOf = [](const std::vector<StoreTimes>& runs, double StoreTimes::*part) {
            std::vector<double> values;
            for (const auto& run : runs) values.push_back(run.*part * 1e3);
            return median(values);
        };
        fmt::print(
            "  the settings store alone (median): as a byte array write+sync {:.1f} ms, read {:.1f} ms, {:.1f} MB; "
            "as text write+sync {:.1f} ms, read {:.1f} ms, {:.1f} MB\n",
            medianOf(asBytes, &StoreTimes::write), medianOf(asBytes, &StoreTimes::read), asBytes.back().size / 1e6,
            medianOf(asText, &StoreTimes::write), medianOf(asText, &StoreTimes::read), asText.back().size / 1e6);
        fmt::print(
            "  the JSON alone (median): encodeStoredFeedback {:.1f} ms, decodeStoredFeedback {:.1f} ms; UTF-8 to "
            "QString {:.1f} ms, QString to UTF-8 {:.1f} ms\n",
            median(encodeTimes), median(decodeTimes), median(toTextTimes), median(toBytesTimes));
        printResult(add);
        printResult(readEarlier);
        printResult(readOwn);
    } catch (const std::exception& error) {
        fmt::print(stderr, "assistant_feedback_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
