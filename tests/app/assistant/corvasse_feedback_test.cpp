// The assistant's comment queue: what a comment becomes, how the queue is stored and read
// back at the next start, what happens to a stored queue it cannot read, and its export.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>
#include <optional>
#include <span>

#include "assistant/assistant_status.h"
#include "assistant_stand_in.h"

namespace varnholt {

using test::AssistantFolder;

namespace {

/// Now, as the queue writes dates.
double secondsSince2001() {
    // The clock counts from the Unix epoch, so subtracting the constant moves the origin to the
    // queue's own. Counting in double keeps the fraction of a second.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
           kFeedbackDateOriginUnixSeconds;
}

// The view borrows the array's memory. A temporary array passed here lives only to the end of the
// full expression, so the result may be handed straight to a parser but not kept.
std::string_view view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

/// The queue as stored under the key, decoded.
std::optional<std::vector<SurgeonFeedback>> storedQueue(QSettings& preferences) {
    // An INI file keeps byte arrays and texts apart, so the type survives a reopen. A wrong type
    // is reported as a failure here, and the bytes are still decoded, so the caller's checks run
    // as well.
    const QVariant value = preferences.value(QLatin1String(kAssistantFeedbackKey));
    EXPECT_EQ(value.typeId(), QMetaType::QByteArray);
    const QByteArray bytes = value.toByteArray();
    return decodeStoredFeedback(view(bytes));
}

}  // namespace

// Trimming applies to the comment alone, the model is the one set when the comment is added, and
// storing is part of adding.
TEST(AssistantFeedback, CommentIsQueuedTrimmedWithItsContextAndStoredWhole) {
    AssistantFolder folder;
    auto assistant = folder.start();
    assistant->setModelID(QStringLiteral("модель-А"));
    int changes = 0;
    QObject::connect(assistant.get(), &CorvasseAssistant::feedbackChanged, [&] { ++changes; });

    // The blank comment goes first, while nothing is queued, so a signal, a new status or a stored
    // key could come only from it.
    assistant->addFeedback(QStringLiteral(" \n\t "), QStringLiteral("контекст"));
    EXPECT_TRUE(assistant->feedback().empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(assistant->status(), QString::fromUtf16(assistant_status::kNotChecked));
    EXPECT_FALSE(folder.preferences().contains(QLatin1String(kAssistantFeedbackKey)));

    // Two clock readings around both calls bound the recorded date without a fake clock.
    const double before = secondsSince2001();
    // The double space and the line break inside the comment have to survive while its outer
    // blanks go. The context has outer blanks too, and they must stay.
    assistant->addFeedback(QStringLiteral("   Слишком  общий\n ответ  \n "), QStringLiteral("  Случай P-07\n"));
    assistant->addFeedback(QStringLiteral("Второй"), QString());
    const double after = secondsSince2001();

    EXPECT_EQ(changes, 2);
    EXPECT_EQ(assistant->status(), QString::fromUtf16(assistant_status::kFeedbackQueued));
    ASSERT_EQ(assistant->feedback().size(), 2u);
    const SurgeonFeedback& first = assistant->feedback()[0];
    EXPECT_EQ(first.comment, "Слишком  общий\n ответ");
    EXPECT_EQ(first.context, "  Случай P-07\n");
    EXPECT_EQ(first.modelID, "модель-А");
    EXPECT_EQ(first.status, "pending_expert_review");
    EXPECT_FALSE(first.candidateWeights);
    EXPECT_GE(first.date, before);
    EXPECT_LE(first.date, after);
    EXPECT_NE(first.date, std::floor(first.date));  // the fraction is kept (a whole second is 1 in 10^6)
    EXPECT_EQ(assistant->feedback()[1].comment, "Второй");
    EXPECT_NE(first.id, assistant->feedback()[1].id);

    // No sync or restart has happened yet: the stored queue is read through the same preferences
    // object the assistant was given, so addFeedback itself must have written it.
    const auto stored = storedQueue(folder.preferences());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, assistant->feedback());

    folder.reopen();
    const auto restarted = folder.start();
    EXPECT_EQ(restarted->feedback(), assistant->feedback());
    // A queue that could be read must not be copied to the key for unreadable ones.
    EXPECT_FALSE(folder.preferences().contains(QLatin1String(kAssistantUnreadableFeedbackKey)));
}

// Two starts over the same bad bytes: the first adds nothing and must leave the file alone, the
// second adds comments and must move the bytes to their own key before the live key is reused.
TEST(AssistantFeedback, UnreadableStoredQueueStartsEmptyAndIsSetAsideByTheFirstNewComment) {
    AssistantFolder folder;
    // Dates as texts: the whole queue is unreadable.
    const QByteArray unreadable =
        R"([{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","date":"2026-01-01","comment":"старый",)"
        R"("context":"","modelID":"m","status":"pending_expert_review"}])";
    folder.preferences().setValue(QLatin1String(kAssistantFeedbackKey), unreadable);
    folder.reopen();

    auto assistant = folder.start();
    EXPECT_TRUE(assistant->feedback().empty());
    folder.reopen();  // starting wrote nothing
    // As long as no comment is added, the old bytes stay under the live key, so merely starting
    // the application loses nothing.
    EXPECT_EQ(folder.preferences().value(QLatin1String(kAssistantFeedbackKey)).toByteArray(), unreadable);
    EXPECT_FALSE(folder.preferences().contains(QLatin1String(kAssistantUnreadableFeedbackKey)));

    assistant = folder.start();
    assistant->addFeedback(QStringLiteral("Новый"), QStringLiteral("к"));
    // The second comment shows that setting aside happens once. Were it repeated, the queue
    // holding only the first new comment would replace the old bytes under the other key.
    assistant->addFeedback(QStringLiteral("Ещё"), QStringLiteral("к"));
    folder.reopen();
    const QVariant aside = folder.preferences().value(QLatin1String(kAssistantUnreadableFeedbackKey));
    EXPECT_EQ(aside.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(aside.toByteArray(), unreadable);
    const auto stored = storedQueue(folder.preferences());
    ASSERT_TRUE(stored);
    // The live key holds just the two new comments; nothing of the unreadable queue is merged in.
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0].comment, "Новый");
}

// The value is stored as a QString here, not as a QByteArray, and must be decoded all the same.
TEST(AssistantFeedback, QueueStoredAsTextIsReadToo) {
    AssistantFolder folder;
    const std::string stored = R"([{"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301","date":788918400.5,)"
                               R"("comment":"Текст","context":"к","modelID":"m","status":"reviewed",)"
                               R"("candidateWeights":"w-2"}])";
    folder.preferences().setValue(QLatin1String(kAssistantFeedbackKey), QString::fromStdString(stored));
    folder.reopen();
    const auto assistant = folder.start();
    ASSERT_EQ(assistant->feedback().size(), 1u);
    // The id was stored in lower case and comes back in upper case, so it is parsed as an
    // identifier and written in one form.
    EXPECT_EQ(assistant->feedback()[0].id.text(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    // The half second has an exact binary form, so comparing the doubles for equality is sound.
    EXPECT_EQ(assistant->feedback()[0].date, 788918400.5);
    EXPECT_EQ(assistant->feedback()[0].status, "reviewed");
    EXPECT_EQ(assistant->feedback()[0].candidateWeights, "w-2");
}

TEST(AssistantFeedback, QueuePythonWroteIsReadThroughThePreferencesAndExportedUnchanged) {
    AssistantFolder folder;
    const QString out = folder.path(QStringLiteral("python"));
    // The folder has to exist before the script runs, since it is passed as the place for the
    // script's output.
    ASSERT_TRUE(QDir().mkpath(out));
    const QString script = QStringLiteral(VARNHOLT_TEST_FIXTURES "/../../tools/feedback-queue/write_stored_queue.py");
    // execute blocks until the script ends and returns its exit code, or a negative number if it
    // could not start or crashed. Zero therefore means the output files can be read.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), {script, out}), 0);
    const auto read = [&](const char* name) {
        QFile file(out + u'/' + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    const QByteArray stored = read("stored.json");
    folder.preferences().setValue(QLatin1String(kAssistantFeedbackKey), stored);
    folder.reopen();

    auto assistant = folder.start();
    ASSERT_EQ(assistant->feedback().size(), 4u);
    EXPECT_EQ(assistant->feedback()[0].comment, "Не путать  L5 и S1.\nПроверить отрицание «нет»");
    EXPECT_EQ(assistant->feedback()[1].candidateWeights, "inkling-2-mini-lantrel-1");
    // Parsed values are compared, so spacing and the order of members do not matter, while the
    // order of records does. Only the records are compared, because exportedAt changes with each
    // export.
    EXPECT_EQ(nlohmann::json::parse(view(assistant->exportFeedback())).at("records"),
              nlohmann::json::parse(view(read("export-records.json"))));

    // Adding one comment makes the assistant store the whole queue again, which puts the four
    // records it read through its own encoder.
    assistant->addFeedback(QStringLiteral("Новый"), QString());
    folder.reopen();
    const auto queue = storedQueue(folder.preferences());
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 5u);
    // The first four records, encoded again, must equal what the script wrote. A field dropped or
    // altered between reading and storing would show here.
    EXPECT_EQ(nlohmann::json::parse(encodeStoredFeedback(std::span(*queue).first(4))),
              nlohmann::json::parse(view(stored)));
    EXPECT_FALSE(folder.preferences().contains(QLatin1String(kAssistantUnreadableFeedbackKey)));
}

TEST(AssistantFeedback, ExportCarriesTheWholeQueueAndTheCurrentModel) {
    AssistantFolder folder;
    auto assistant = folder.start();

    const nlohmann::json empty = nlohmann::json::parse(view(assistant->exportFeedback()));
    EXPECT_EQ(empty.at("records"), nlohmann::json::array());
    EXPECT_EQ(empty.at("schema"), "ombrisk.corvasse.feedback/v1");
    EXPECT_EQ(empty.at("modelID"), assistant->modelID().toStdString());
    // The fourth member is exportedAt, which is read further down; the count rules out further
    // ones.
    EXPECT_EQ(empty.size(), 4u);

    assistant->setModelID(QStringLiteral("старая"));
    assistant->addFeedback(QStringLiteral("Первый"), QStringLiteral("к1"));
    assistant->addFeedback(QStringLiteral("Второй"), QStringLiteral("к2"));
    // Changing the model after both comments separates the two modelID values: the document names
    // the current model, each record the one in use when it was added.
    assistant->setModelID(QStringLiteral("новая"));
    const QByteArray once = assistant->exportFeedback();
    // The pause is longer than a second, so the two export times differ even if their text holds
    // whole seconds only.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const QByteArray twice = assistant->exportFeedback();

    const nlohmann::json first = nlohmann::json::parse(view(once));
    const nlohmann::json second = nlohmann::json::parse(view(twice));
    EXPECT_EQ(first.at("modelID"), "новая");
    ASSERT_EQ(first.at("records").size(), 2u);
    EXPECT_EQ(first.at("records")[0].at("comment"), "Первый");
    EXPECT_EQ(first.at("records")[0].at("modelID"), "старая");
    EXPECT_EQ(first.at("records")[1].at("comment"), "Второй");
    EXPECT_EQ(first.at("records")[0].at("id"), assistant->feedback()[0].id.text());
    EXPECT_EQ(second.at("records"), first.at("records"));
    const auto exportedAt = [](const nlohmann::json& document) {
        return QDateTime::fromString(QString::fromStdString(document.at("exportedAt").get<std::string>()), Qt::ISODate);
    };
    ASSERT_TRUE(exportedAt(first).isValid());
    EXPECT_LT(exportedAt(first), exportedAt(second));
    // Both sides are seconds since the epoch, so a text whose clock time and offset disagree would
    // miss the five-second margin by far.
    EXPECT_LE(std::abs(exportedAt(first).toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch()), 5);
    EXPECT_EQ(assistant->feedback().size(), 2u);  // exporting leaves the queue
}

}  // namespace varnholt
