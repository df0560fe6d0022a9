// The assistant against a chat-model service on the loopback interface: what it asks for
// and how (methods, paths, headers, bodies, the chat and comments it sends), what every kind
// of failure reports, when it refuses to start, and what it stores at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assistant/assistant_status.h"
#include "assistant_stand_in.h"

namespace varnholt {

using test::AssistantFolder;
using test::AssistantStandIn;
using test::checkToEnd;
using test::heldReply;
using test::jsonReply;
using test::ollamaAnswer;
using test::ollamaModels;
using test::openAIAnswer;
using test::openAIModels;
using test::sendToEnd;
using test::slowReply;
using test::spinUntil;
using test::stallingReply;

namespace {

// This is a full copy of the instructions the assistant must send, compared character by
// character, so a change of wording there has to be repeated here. It ends with a space because
// the context follows directly, with no separator added.
const std::string kPrompt =
    "Ты — учебный помощник Ombrisk Lantrel. Отвечай по-русски. Сохраняй медицинские термины, числа, единицы и "
    "отрицания. Указывай неопределённость. Не выдавай учебную симуляцию за проверенный план операции. Не утверждай, "
    "что модель дообучена, если нет новой версии весов. Библиографическая карточка не является полным текстом или "
    "доказательством клинического утверждения. Контекст: ";
// The line break at the start closes the context and the one at the end opens the list of
// comments.
const std::string kCommentsHeader =
    "\nКомментарии врача для этой рабочей станции (ещё не проверенные учебные примеры):\n";
const QString kModel = QStringLiteral("lab/model-1");

QString text(const char16_t* status) { return QString::fromUtf16(status); }

/// The names of a request's headers, in lower case.
std::set<std::string> headerNames(const RecordedRequest& request) {
    // Header names are case-insensitive in HTTP, so they are folded before comparing. The set also
    // drops order and repetition, which leaves only the question of which headers were sent.
    std::set<std::string> names;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        // The parameter is unsigned char because tolower is undefined for negative values other
        // than EOF, which a plain char may hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        names.insert(lower);
    }
    return names;
}

std::string headerValue(const RecordedRequest& request, const std::string& name) {
    // The first header that matches wins. A missing header gives an empty string, the same as a
    // header without a value.
    for (const auto& [key, value] : request.headers)
        if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return value;
    return {};
}

/// A stand-in answering both APIs: the model list offers kModel, the chat answers `answer`.
void answerEverything(AssistantStandIn& service, const std::string& answer = "Ответ модели") {
    // The wanted model stands second in both lists, so a check that looked only at the first entry
    // would miss it.
    service.onOpenAIModels(jsonReply(openAIModels({"other", kModel.toStdString()})));
    service.onOllamaModels(jsonReply(ollamaModels({"other", kModel.toStdString()})));
    // Both APIs are served whichever protocol is tested, so a wrong choice of path shows up in the
    // recorded target and not just as a failed request.
    service.onOpenAIChat(jsonReply(openAIAnswer(answer)));
    service.onOllamaChat(jsonReply(ollamaAnswer(answer)));
}

/// "http://127.0.0.1:PORT" where nothing listens any more.
QString closedPortEndpoint() { return QStringLiteral("http://127.0.0.1:%1").arg(test::closedLoopbackPort()); }

/// An assistant on the stand-in with kModel under `protocol`.
std::unique_ptr<CorvasseAssistant> assistantOn(AssistantFolder& folder, const QString& endpoint,
                                               const QString& protocol = QStringLiteral("OpenAI compatible"),
                                               AssistantNetwork network = {std::chrono::seconds(1),
                                                                           std::chrono::seconds(1)}) {
    // The first limit of the network settings is for checks and the second for sends. The setters
    // below change the assistant only; the settings are stored when a check or a send begins.
    auto assistant = folder.start(network);
    assistant->setEndpoint(endpoint);
    assistant->setModelID(kModel);
    assistant->setProtocolName(protocol);
    return assistant;
}

}  // namespace

// Runs one check and one send for each protocol name and compares the recorded requests whole, so
// that extra headers, members or requests fail as well as missing ones.
TEST(AssistantRequests, EachProtocolAsksItsPathsWithItsBodyAndContentTypeAsOurOnlyHeader) {
    struct Case {
        QString protocol;
        std::string modelList;
        std::string chat;
        bool ollama;
    };
    // Only the exact spelling Ollama selects the Ollama paths. Other spellings and unknown names
    // fall back to the OpenAI ones, which is why ollama in lower case expects /lm/v1/models.
    const std::vector<Case> cases = {
        {QStringLiteral("OpenAI compatible"), "/lm/v1/models", "/lm/v1/chat/completions", false},
        {QStringLiteral("Ollama"), "/lm/api/tags", "/lm/api/chat", true},
        {QStringLiteral("ollama"), "/lm/v1/models", "/lm/v1/chat/completions", false},
        {QStringLiteral("OLLAMA"), "/lm/v1/models", "/lm/v1/chat/completions", false},
        {QStringLiteral("Something else"), "/lm/v1/models", "/lm/v1/chat/completions", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.protocol.toStdString());
        // A new folder and service for each case keep stored settings and recorded requests from
        // reaching the next one.
        AssistantFolder folder;
        AssistantStandIn service;
        answerEverything(service);
        auto assistant = assistantOn(folder, service.endpoint(), each.protocol);

        ASSERT_TRUE(checkToEnd(*assistant));
        EXPECT_EQ(assistant->status(), text(assistant_status::kModelFound));
        // The question carries outer blanks on purpose: both the request body and the chat below
        // must hold it trimmed.
        ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("  Где вход?\n"), QStringLiteral("Случай P-07")));
        EXPECT_EQ(assistant->status(), text(assistant_status::kAnswered));

        const auto requests = service.requests();
        // One request for the check and one for the send, so there is neither a retry nor a probe
        // beforehand.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, each.modelList);
        // The sets are compared for equality, so any header beyond these, such as a user agent, is
        // a failure.
        EXPECT_EQ(headerNames(requests[0]), (std::set<std::string>{"host", "accept"}));
        EXPECT_EQ(requests[1].method, "POST");
        EXPECT_EQ(requests[1].target, each.chat);
        EXPECT_EQ(headerNames(requests[1]),
                  (std::set<std::string>{"host", "accept", "content-type", "content-length"}));
        EXPECT_EQ(headerValue(requests[1], "Content-Type"), "application/json");

        const nlohmann::json body = service.lastBody();
        ASSERT_TRUE(body.is_object()) << requests[1].body;
        EXPECT_EQ(body.at("model"), kModel.toStdString());
        EXPECT_TRUE(body.at("stream").is_boolean());
        EXPECT_EQ(body.at("stream"), false);
        ASSERT_EQ(body.at("messages").size(), 2u);
        EXPECT_EQ(body.at("messages")[0].at("role"), "system");
        EXPECT_EQ(body.at("messages")[1], (nlohmann::json{{"role", "user"}, {"content", "Где вход?"}}));
        if (each.ollama) {
            // Five members are model, messages, stream, options and keep_alive. The sampling
            // settings sit inside options for this API, and none may appear at the top level.
            EXPECT_EQ(body.size(), 5u);
            const nlohmann::json& options = body.at("options");
            EXPECT_EQ(options.size(), 3u);
            EXPECT_TRUE(options.at("temperature").is_number_float());
            // The comparison is exact on purpose. A value that had passed through a float would
            // arrive as about 0.200000003 and fail.
            EXPECT_EQ(options.at("temperature").get<double>(), 0.2);
            EXPECT_TRUE(options.at("num_predict").is_number_integer());
            EXPECT_EQ(options.at("num_predict"), 1200);
            EXPECT_EQ(options.at("num_ctx"), 8192);
            EXPECT_EQ(body.at("keep_alive"), "5m");
        } else {
            // Here the five are model, messages, stream, temperature and max_tokens, so nothing of
            // the Ollama form may slip in.
            EXPECT_EQ(body.size(), 5u);
            EXPECT_TRUE(body.at("temperature").is_number_float());
            EXPECT_EQ(body.at("temperature").get<double>(), 0.2);
            // The JSON library treats 1200 and 1200.0 as equal, so this type check is what rejects
            // a limit written as a fraction.
            EXPECT_TRUE(body.at("max_tokens").is_number_integer());
            EXPECT_EQ(body.at("max_tokens"), 1200);
        }

        ASSERT_EQ(assistant->messages().size(), 2u);
        EXPECT_EQ(assistant->messages()[0].role, QStringLiteral("user"));
        EXPECT_EQ(assistant->messages()[0].text, QStringLiteral("Где вход?"));
        EXPECT_EQ(assistant->messages()[1].role, QStringLiteral("assistant"));
        EXPECT_EQ(assistant->messages()[1].text, QStringLiteral("Ответ модели"));
        EXPECT_NE(assistant->messages()[0].id, assistant->messages()[1].id);
        EXPECT_FALSE(assistant->busy());
    }
}

// Refused questions are used to fill the chat because each adds a line without an answer. The
// window is thus shown to count lines, not pairs of question and answer.
TEST(AssistantRequests, TwentyChatLinesSendTheSystemMessageAndTheLastTwelveOldestFirst) {
    AssistantFolder folder;
    AssistantStandIn service;
    answerEverything(service);
    auto assistant = assistantOn(folder, service.endpoint());

    // Five answered questions (ten lines), then nine that the endpoint rule refuses (one line each).
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Вопрос %1").arg(i)));
    assistant->setEndpoint(QStringLiteral("http://172.16.0.5:1234"));
    for (int i = 6; i <= 14; ++i) ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Вопрос %1").arg(i)));
    ASSERT_EQ(assistant->messages().size(), 19u);
    assistant->setEndpoint(service.endpoint());
    ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Вопрос 15")));

    const auto requests = service.requests();
    // Five answered questions and the last one; the nine refused ones left no request.
    ASSERT_EQ(requests.size(), 6u);
    // The question joins the chat before the body is built, so even the first request carries it,
    // as the last message.
    EXPECT_EQ(nlohmann::json::parse(requests[0].body).at("messages").size(), 2u);  // system + the first question
    const nlohmann::json messages = nlohmann::json::parse(requests.back().body).at("messages");
    // The system message comes on top of the twelve chat lines and does not use up one of them.
    ASSERT_EQ(messages.size(), 13u);
    EXPECT_EQ(messages[0].at("role"), "system");
    // Lines 9 to 20 of the chat: the fifth question and its answer, then questions 6 to 15.
    std::vector<nlohmann::json> expected = {{{"role", "user"}, {"content", "Вопрос 5"}},
                                            {{"role", "assistant"}, {"content", "Ответ модели"}}};
    for (int i = 6; i <= 15; ++i) expected.push_back({{"role", "user"}, {"content", "Вопрос " + std::to_string(i)}});
    // The index is shifted by one to step over the system message.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(messages[i + 1], expected[i]) << i;
    // Twenty lines and the last answer. The limit of twelve cuts what is sent, not the chat that
    // is kept.
    EXPECT_EQ(assistant->messages().size(), 21u);
}

// The system text is rebuilt for each send: the second one has to contain comments that were added
// after the first.
TEST(AssistantRequests, SystemTextIsPromptContextHeaderAndTheLastFiveCommentsOldestFirst) {
    AssistantFolder folder;
    AssistantStandIn service;
    answerEverything(service);
    auto assistant = assistantOn(folder, service.endpoint());
    // The outer blanks and the line break must reach the service unchanged, since the context is
    // not trimmed as the question is.
    const QString context = QStringLiteral("  Случай P-07, этап 2\n");

    ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Первый"), context));
    // With no comments yet the header is still sent, and the text ends with it.
    EXPECT_EQ(service.lastBody().at("messages")[0].at("content"), kPrompt + context.toStdString() + kCommentsHeader);

    // Seven comments are two more than the text takes, so the first two drop out and 3 to 7
    // remain. They are joined by line breaks with none after the last, and their own context is
    // left out.
    for (int i = 1; i <= 7; ++i) assistant->addFeedback(QStringLiteral("Комментарий %1").arg(i), QStringLiteral("к"));
    ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Второй"), context));
    EXPECT_EQ(service.lastBody().at("messages")[0].at("content"),
              kPrompt + context.toStdString() + kCommentsHeader +
                  "Комментарий 3\nКомментарий 4\nКомментарий 5\nКомментарий 6\nКомментарий 7");
}

// Each row scripts a fresh service, runs one operation and names the status it must end with. A
// few rows succeed on purpose, to mark where failure stops: a list in the right form, and answers
// made only of blanks.
TEST(AssistantRequests, EveryFailureReportsItsStatusAndEndsNotBusy) {
    enum class Operation { check, send };
    struct Row {
        const char* name;
        Operation operation;
        QString protocol;
        std::function<QString(AssistantStandIn&)> serve;  // the endpoint to use
        const char16_t* status;
        // Without a value the chat must hold the question alone; with one, this text must follow
        // it exactly.
        std::optional<QString> answer = std::nullopt;
    };
    const QString openAI = QStringLiteral("OpenAI compatible");
    const QString ollama = QStringLiteral("Ollama");
    const auto refused = [](AssistantStandIn&) { return QStringLiteral("http://172.16.0.5:1234"); };
    // The same service and port are named by the IPv6 loopback address, which the rule refuses
    // although it accepts 127.0.0.1.
    const auto ipv6Loopback = [](AssistantStandIn& service) {
        return service.endpoint().replace(QStringLiteral("127.0.0.1"), QStringLiteral("[::1]"));
    };
    const auto closed = [](AssistantStandIn&) { return closedPortEndpoint(); };
    // Takes a reply and returns the function that installs it under both model-list paths. Each
    // path gets a copy, so a row can give one protocol the other's form of list at the path it
    // really asks.
    const auto models = [](ScriptedReply reply) {
        return [reply](AssistantStandIn& service) {
            service.onOpenAIModels(reply);
            service.onOllamaModels(reply);
            return service.endpoint();
        };
    };
    const auto chat = [](ScriptedReply reply) {
        return [reply](AssistantStandIn& service) {
            service.onOpenAIChat(reply);
            service.onOllamaChat(reply);
            return service.endpoint();
        };
    };
    // This list would pass the check if it were accepted, so rows that use it with a stall or
    // status 500 can fail only for that reason.
    const std::string offered = openAIModels({kModel.toStdString()});
    // The body is valid JSON and offers the model near its start, so nothing but its length can
    // make the check fail.
    const std::string tooLong = R"({"data":[{"id":"lab/model-1"}],"padding":")" + std::string(8'000'000, 'x') + "\"}";

    // A check has two failures: kUnavailable when no usable JSON arrives, and kModelMissing when
    // JSON arrives but does not yield the model. One element that is not an object spoils the
    // whole list, even with the model beside it. A send reports kNoAnswer for every failure. Empty
    // content counts as no answer, while blanks count as one and are kept as they are.
    const std::vector<Row> rows = {
        {"check: endpoint refused by the rule", Operation::check, openAI, refused, assistant_status::kUnavailable},
        {"check: IPv6 loopback refused by the rule", Operation::check, openAI, ipv6Loopback,
         assistant_status::kUnavailable},
        {"check: connection refused", Operation::check, openAI, closed, assistant_status::kUnavailable},
        {"check: stall", Operation::check, openAI, models(stallingReply(offered)), assistant_status::kUnavailable},
        {"check: status 500", Operation::check, openAI, models(jsonReply(offered, 500)),
         assistant_status::kUnavailable},
        {"check: not JSON", Operation::check, openAI, models(jsonReply("<html>lab/model-1</html>")),
         assistant_status::kUnavailable},
        {"check: longer than the cap", Operation::check, openAI, models(jsonReply(tooLong)),
         assistant_status::kUnavailable},
        {"check: top-level array", Operation::check, openAI, models(jsonReply(R"([{"id":"lab/model-1"}])")),
         assistant_status::kModelMissing},
        {"check: list member missing", Operation::check, openAI, models(jsonReply(R"({"object":"list"})")),
         assistant_status::kModelMissing},
        {"check: one element not an object", Operation::check, openAI,
         models(jsonReply(R"({"data":[{"id":"lab/model-1"},3]})")), assistant_status::kModelMissing},
        {"check: name differing in case", Operation::check, openAI, models(jsonReply(openAIModels({"Lab/Model-1"}))),
         assistant_status::kModelMissing},
        {"check: the other API's list", Operation::check, ollama, models(jsonReply(offered)),
         assistant_status::kModelMissing},
        {"check: Ollama offers the model", Operation::check, ollama,
         models(jsonReply(ollamaModels({kModel.toStdString()}))), assistant_status::kModelFound},
        {"send: endpoint refused by the rule", Operation::send, openAI, refused, assistant_status::kNoAnswer},
        {"send: connection refused", Operation::send, openAI, closed, assistant_status::kNoAnswer},
        {"send: stall", Operation::send, openAI, chat(stallingReply(openAIAnswer("поздно"))),
         assistant_status::kNoAnswer},
        {"send: status 500", Operation::send, openAI, chat(jsonReply(openAIAnswer("ответ"), 500)),
         assistant_status::kNoAnswer},
        {"send: not JSON", Operation::send, openAI, chat(jsonReply("ответ")), assistant_status::kNoAnswer},
        {"send: top-level array", Operation::send, openAI, chat(jsonReply("[" + openAIAnswer("ответ") + "]")),
         assistant_status::kNoAnswer},
        {"send: no choices", Operation::send, openAI, chat(jsonReply(R"({"choices":[]})")),
         assistant_status::kNoAnswer},
        {"send: a choice not an object", Operation::send, openAI, chat(jsonReply(R"({"choices":[3]})")),
         assistant_status::kNoAnswer},
        {"send: empty content", Operation::send, openAI, chat(jsonReply(openAIAnswer(""))),
         assistant_status::kNoAnswer},
        {"send: Ollama, empty content", Operation::send, ollama, chat(jsonReply(ollamaAnswer(""))),
         assistant_status::kNoAnswer},
        {"send: Ollama, the other API's answer", Operation::send, ollama, chat(jsonReply(openAIAnswer("ответ"))),
         assistant_status::kNoAnswer},
        {"send: blanks only, appended unchanged", Operation::send, openAI, chat(jsonReply(openAIAnswer(" \n\t "))),
         assistant_status::kAnswered, QStringLiteral(" \n\t ")},
        {"send: Ollama, blanks only", Operation::send, ollama, chat(jsonReply(ollamaAnswer("  "))),
         assistant_status::kAnswered, QStringLiteral("  ")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssistantFolder folder;
        AssistantStandIn service;
        auto assistant = assistantOn(folder, QString(), row.protocol);
        assistant->setEndpoint(row.serve(service));
        if (row.operation == Operation::check) {
            // The finished signal is due after failures as well; without it the wait would not
            // succeed. In the stall rows the one-second limit must end the operation, since the
            // service pauses eight seconds between bytes.
            ASSERT_TRUE(checkToEnd(*assistant));
            EXPECT_TRUE(assistant->messages().empty());
        } else {
            ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Вопрос")));
            // A failed send leaves its question in the chat, so one line is expected even without
            // an answer.
            ASSERT_EQ(assistant->messages().size(), row.answer ? 2u : 1u);
            EXPECT_EQ(assistant->messages()[0].text, QStringLiteral("Вопрос"));
            if (row.answer) {
                EXPECT_EQ(assistant->messages()[1].text, *row.answer);
            }
        }
        EXPECT_EQ(assistant->status(), text(row.status));
        EXPECT_FALSE(assistant->busy());
    }
}

// Three rules in one run: a blank question is ignored, a second send is refused while one waits,
// and a check may run beside a send. The held answer fixes the order of events without relying on
// timing.
TEST(AssistantRequests, BlankQuestionChangesNothingAndSendWaitsForNoOneButACheckEndsBusyAlongside) {
    AssistantFolder folder;
    AssistantStandIn service;
    service.onOpenAIModels(jsonReply(openAIModels({kModel.toStdString()})));
    // The answer is held until the check has ended; the send's stall limit outlasts any wait.
    const auto answerReleased = std::make_shared<std::atomic<bool>>(false);
    service.onOpenAIChat(heldReply(openAIAnswer("Медленный ответ"), answerReleased));
    // The check keeps its short limit, while the send gets 60 seconds so that holding its answer
    // does not count as a stall.
    auto assistant = assistantOn(folder, service.endpoint(), QStringLiteral("OpenAI compatible"),
                                 {std::chrono::seconds(1), std::chrono::seconds(60)});
    int sendsFinished = 0;
    QObject::connect(assistant.get(), &CorvasseAssistant::sendFinished, [&] { ++sendsFinished; });

    assistant->setTranscript(QStringLiteral(" \n\t "));
    assistant->send(QStringLiteral("контекст"));
    EXPECT_EQ(assistant->transcript(), QStringLiteral(" \n\t "));
    EXPECT_TRUE(assistant->messages().empty());
    EXPECT_EQ(assistant->status(), text(assistant_status::kNotChecked));
    EXPECT_FALSE(assistant->busy());
    // A send that really begins stores the settings first, so the missing key shows that the blank
    // one stopped before that point.
    EXPECT_FALSE(folder.preferences().contains(QLatin1String(kAssistantEndpointKey)));

    assistant->setTranscript(QStringLiteral("Первый"));
    assistant->send({});
    // Busy is set and the transcript cleared before send returns, as the event loop has not run
    // since the call.
    EXPECT_TRUE(assistant->busy());
    EXPECT_TRUE(assistant->transcript().isEmpty());
    assistant->setTranscript(QStringLiteral("Второй"));
    assistant->send({});  // refused while the first waits
    EXPECT_EQ(assistant->transcript(), QStringLiteral("Второй"));
    // The refused question is neither added to the chat nor kept waiting; it just stays in the
    // transcript.
    ASSERT_EQ(assistant->messages().size(), 1u);

    bool checked = false;
    QObject::connect(assistant.get(), &CorvasseAssistant::checkFinished, [&] { checked = true; });
    assistant->check();
    ASSERT_TRUE(spinUntil([&] { return checked; }));
    // The check has ended first, so it did not wait for the send that was already running.
    EXPECT_EQ(sendsFinished, 0);
    // Both operations share the busy state, and whichever ends clears it. A false value therefore
    // does not prove that no send is waiting.
    EXPECT_FALSE(assistant->busy());  // the check ended, the send still waits
    EXPECT_EQ(assistant->status(), text(assistant_status::kModelFound));

    *answerReleased = true;
    ASSERT_TRUE(spinUntil([&] { return sendsFinished == 1; }));
    EXPECT_FALSE(assistant->busy());
    // The later result replaces the status the check had left.
    EXPECT_EQ(assistant->status(), text(assistant_status::kAnswered));
    ASSERT_EQ(assistant->messages().size(), 2u);
    EXPECT_EQ(assistant->messages()[1].text, QStringLiteral("Медленный ответ"));
    // One chat request and one model list: the blank and the refused questions sent nothing.
    EXPECT_EQ(service.requests().size(), 2u);
}

// The model name is taken when the check starts, so editing the setting meanwhile does not change
// what the result refers to.
TEST(AssistantRequests, ACheckComparesTheModelSetWhenItBegan) {
    AssistantFolder folder;
    AssistantStandIn service;
    const auto listReleased = std::make_shared<std::atomic<bool>>(false);
    service.onOpenAIModels(heldReply(openAIModels({kModel.toStdString()}), listReleased));
    // Here it is the check that gets the long limit, because its list is held back until the model
    // has been changed.
    auto assistant = assistantOn(folder, service.endpoint(), QStringLiteral("OpenAI compatible"),
                                 {std::chrono::seconds(60), std::chrono::seconds(1)});
    bool checked = false;
    QObject::connect(assistant.get(), &CorvasseAssistant::checkFinished, [&] { checked = true; });
    assistant->check();
    // Waiting for the recorded request makes sure the name changes while the check is under way
    // and its reply is still held.
    ASSERT_TRUE(spinUntil([&] { return service.requests().size() == 1; }));
    assistant->setModelID(QStringLiteral("другая-модель"));
    *listReleased = true;
    ASSERT_TRUE(spinUntil([&] { return checked; }));
    // The list offers only the first name. Comparing with the current one would have given
    // kModelMissing.
    EXPECT_EQ(assistant->status(), text(assistant_status::kModelFound));
}

// The first block covers storing by a check, the second by a send, and the reopened file shows
// which values last.
TEST(AssistantRequests, SettingsAreStoredWhenACheckOrASendBeginsAndReadBackAtTheNextStart) {
    AssistantFolder folder;
    AssistantStandIn service;
    // The half-second pause keeps the check running while a second assistant is started beside it.
    // The list need not offer the chosen model, as the result is not examined.
    service.onOllamaModels(slowReply(ollamaModels({"m"}), std::chrono::milliseconds(500)));
    {
        auto assistant = folder.start();
        assistant->setEndpoint(service.endpoint());
        assistant->setModelID(QStringLiteral("модель-1"));
        assistant->setProtocolName(QStringLiteral("Ollama"));
        bool finished = false;
        QObject::connect(assistant.get(), &CorvasseAssistant::checkFinished, [&] { finished = true; });
        assistant->check();
        ASSERT_TRUE(assistant->busy());
        // Both assistants are given the same preferences object, so the new one sees the stored
        // values without a sync to the file.
        const auto meanwhile = folder.start();  // reads what the check stored at its start
        EXPECT_EQ(meanwhile->endpoint(), service.endpoint());
        EXPECT_EQ(meanwhile->modelID(), QStringLiteral("модель-1"));
        EXPECT_EQ(meanwhile->protocolName(), QStringLiteral("Ollama"));
        // The check has to end inside the block, since its handler writes to a flag that lives
        // there.
        ASSERT_TRUE(spinUntil([&] { return finished; }));
    }
    {
        auto assistant = folder.start();
        assistant->setEndpoint(QStringLiteral("http://172.16.0.5:1234/x"));
        assistant->setModelID(QStringLiteral("модель-2"));
        assistant->setProtocolName(QStringLiteral("OpenAI compatible"));
        // The endpoint is one the rule refuses, yet its settings are expected after the restart:
        // they are stored before the send can fail.
        ASSERT_TRUE(sendToEnd(*assistant, QStringLiteral("Вопрос")));
    }
    // From here the values come from the file and no longer from the object the earlier assistants
    // wrote to.
    folder.reopen();
    const auto restarted = folder.start();
    EXPECT_EQ(restarted->endpoint(), QStringLiteral("http://172.16.0.5:1234/x"));
    EXPECT_EQ(restarted->modelID(), QStringLiteral("модель-2"));
    EXPECT_EQ(restarted->protocolName(), QStringLiteral("OpenAI compatible"));
    // Only the settings outlive a restart; the chat starts empty and the status returns to its
    // first value.
    EXPECT_TRUE(restarted->messages().empty());
    EXPECT_EQ(restarted->status(), text(assistant_status::kNotChecked));
}

}  // namespace varnholt
