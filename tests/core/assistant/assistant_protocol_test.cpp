// The two services' question bodies, the system text, and the reading of model lists and
// replies, including every shape of answer that offers no model or no reply.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "assistant/assistant_protocol.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;
using Names = std::vector<std::string>;

constexpr AssistantProtocol kOpenAI = AssistantProtocol::openAICompatible;
constexpr AssistantProtocol kOllama = AssistantProtocol::ollama;

const std::string kPrompt =
    "Ты — учебный помощник Ombrisk Lantrel. Отвечай по-русски. Сохраняй медицинские термины, числа, единицы и "
    "отрицания. Указывай неопределённость. Не выдавай учебную симуляцию за проверенный план операции. Не "
    "утверждай, что модель дообучена, если нет новой версии весов. Библиографическая карточка не является полным "
    "текстом или доказательством клинического утверждения. Контекст: ";
const std::string kHeader = "\nКомментарии врача для этой рабочей станции (ещё не проверенные учебные примеры):\n";

std::vector<ChatLine> chatOf(int count) {
    std::vector<ChatLine> chat;
    for (int index = 1; index <= count; ++index) {
        chat.push_back({index % 2 == 1 ? "user" : "assistant", "реплика " + std::to_string(index)});
    }
    return chat;
}

TEST(AssistantProtocol, OnlyOllamaSpelledExactlySelectsOllama) {
    EXPECT_EQ(assistantProtocol("Ollama"), kOllama);
    for (const char* name : {"OpenAI compatible", "ollama", "OLLAMA", "Ollama ", " Ollama", "", "Другой"}) {
        EXPECT_EQ(assistantProtocol(name), kOpenAI) << name;
    }
    EXPECT_EQ(modelListPath(kOpenAI), "v1/models");
    EXPECT_EQ(chatPath(kOpenAI), "v1/chat/completions");
    EXPECT_EQ(modelListPath(kOllama), "api/tags");
    EXPECT_EQ(chatPath(kOllama), "api/chat");
}

TEST(AssistantProtocol, SystemTextIsThePromptTheContextTheHeaderAndTheLastFiveComments) {
    const std::string context = "  Случай: Ombrisk-7; этап «доступ»\n";
    EXPECT_EQ(assistantSystemText(context, {}), kPrompt + context + kHeader);
    const auto queueOf = [](const std::vector<std::string>& comments) {
        std::vector<SurgeonFeedback> queue;
        for (const std::string& comment : comments) {
            SurgeonFeedback record;
            record.comment = comment;
            record.context = "не в тексте";
            queue.push_back(record);
        }
        return queue;
    };
    const auto seven =
        queueOf({"первый", "второй", "третий", "четвёртый\nв две строки", "пятый", "шестой", " седьмой "});
    EXPECT_EQ(assistantSystemText(context, seven),
              kPrompt + context + kHeader + "третий\nчетвёртый\nв две строки\nпятый\nшестой\n седьмой ");
    EXPECT_EQ(assistantSystemText("", queueOf({"один"})), kPrompt + kHeader + "один");
}

TEST(AssistantProtocol, OpenAIBodyCarriesTheSamplingMembersAtTheTopLevel) {
    const auto chat = chatOf(3);
    const std::string text = chatRequestBody(kOpenAI, "thinkingmachines/Inkling-2-Mini", "система", chat);
    const Json body = Json::parse(text);
    EXPECT_EQ(text, body.dump());  // compact
    EXPECT_EQ(body.size(), 5u);
    EXPECT_EQ(body["model"], "thinkingmachines/Inkling-2-Mini");
    EXPECT_TRUE(body["stream"].is_boolean());
    EXPECT_EQ(body["stream"], false);
    EXPECT_TRUE(body["max_tokens"].is_number_integer());
    EXPECT_EQ(body["max_tokens"], 1200);
    EXPECT_TRUE(body["temperature"].is_number_float());
    EXPECT_EQ(body["temperature"].get<double>(), 0.2);
    EXPECT_EQ(body["messages"], (Json{{{"role", "system"}, {"content", "система"}},
                                      {{"role", "user"}, {"content", "реплика 1"}},
                                      {{"role", "assistant"}, {"content", "реплика 2"}},
                                      {{"role", "user"}, {"content", "реплика 3"}}}));
}

TEST(AssistantProtocol, OllamaBodyCarriesTheSamplingMembersInItsOptions) {
    const Json body = Json::parse(chatRequestBody(kOllama, "qwen2.5:7b", "s", chatOf(1)));
    EXPECT_EQ(body.size(), 5u);
    EXPECT_EQ(body["model"], "qwen2.5:7b");
    EXPECT_EQ(body["stream"], false);
    EXPECT_FALSE(body.contains("temperature"));
    EXPECT_FALSE(body.contains("max_tokens"));
    EXPECT_EQ(body["keep_alive"], "5m");
    const Json& options = body["options"];
    EXPECT_EQ(options.size(), 3u);
    EXPECT_TRUE(options["temperature"].is_number_float());
    EXPECT_EQ(options["temperature"].get<double>(), 0.2);
    EXPECT_TRUE(options["num_predict"].is_number_integer());
    EXPECT_EQ(options["num_predict"], 1200);
    EXPECT_TRUE(options["num_ctx"].is_number_integer());
    EXPECT_EQ(options["num_ctx"], 8192);
    EXPECT_EQ(body["messages"].size(), 2u);
}

TEST(AssistantProtocol, SendsTheSystemMessageAndTheLastTwelveLines) {
    for (const AssistantProtocol protocol : {kOpenAI, kOllama}) {
        const Json messages = Json::parse(chatRequestBody(protocol, "m", "s", chatOf(20)))["messages"];
        ASSERT_EQ(messages.size(), 13u);
        EXPECT_EQ(messages[0]["role"], "system");
        EXPECT_EQ(messages[1]["content"], "реплика 9");
        EXPECT_EQ(messages[12], (Json{{"role", "assistant"}, {"content", "реплика 20"}}));
    }
}

TEST(AssistantProtocol, WritesTextThatIsNotUTF8WithoutFailing) {
    const Json body = Json::parse(chatRequestBody(kOpenAI, "m\xff", "s", std::vector<ChatLine>{{"user", "\xc3"}}));
    EXPECT_EQ(body["model"], "m\xEF\xBF\xBD");
    EXPECT_EQ(body["messages"][1]["content"], "\xEF\xBF\xBD");
}

TEST(AssistantProtocol, ReadsModelNamesOnlyFromAListOfObjects) {
    struct Case {
        const char* description;
        AssistantProtocol protocol;
        std::string body;
        std::optional<Names> names;
    };
    const Case cases[] = {
        {"the names in order", kOpenAI,
         R"({"object":"list","data":[{"id":"a"},{"id":"Thinkingmachines/inkling-2-MINI"}]})",
         Names{"a", "Thinkingmachines/inkling-2-MINI"}},
        {"Ollama's list", kOllama, R"({"models":[{"name":"qwen2.5:7b","details":{"family":"qwen2"}}]})",
         Names{"qwen2.5:7b"}},
        {"elements without a text name skipped", kOpenAI, R"({"data":[{"id":7},{"name":"x"},{"id":null},{"id":"b"}]})",
         Names{"b"}},
        {"the other protocol's members", kOpenAI, R"({"models":[{"name":"qwen2.5:7b"}]})", Names{}},
        {"one element not an object", kOpenAI, R"({"data":[{"id":"a"},"b",{"id":"c"}]})", Names{}},
        {"a top-level array", kOpenAI, R"([{"id":"a"}])", Names{}},
        {"the list member missing", kOllama, R"({"data":[{"id":"a"}]})", Names{}},
        {"the list member not an array", kOpenAI, R"({"data":{"id":"a"}})", Names{}},
        {"a top-level text", kOpenAI, R"("a")", Names{}},
        {"not JSON", kOpenAI, "<html>Сервис</html>", std::nullopt},
        {"empty", kOpenAI, "", std::nullopt},
        {"cut off", kOpenAI, R"({"data":[{"id":"a"})", std::nullopt},
        {"not UTF-8", kOpenAI, "{\"data\":[{\"id\":\"\xff\"}]}", std::nullopt},
        {"an overlong form", kOpenAI, "{\"data\":[{\"id\":\"\xc0\xaf\"}]}", std::nullopt},
        {"an encoded surrogate", kOpenAI, "{\"data\":[{\"id\":\"\xed\xa0\x80\"}]}", std::nullopt},
        {"past U+10FFFF", kOpenAI, "{\"data\":[{\"id\":\"\xf4\x90\x80\x80\"}]}", std::nullopt},
        {"a byte outside strings", kOpenAI, "{\"data\":[]}\xff", std::nullopt},
        {"nested too deeply", kOpenAI, std::string(100'000, '[') + std::string(100'000, ']'), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(modelListNames(c.body, c.protocol), c.names) << c.description;
}

TEST(AssistantProtocol, ReadsAReplyOnlyWhenItsPathLeadsToNonEmptyText) {
    struct Case {
        const char* description;
        AssistantProtocol protocol;
        std::string body;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"an answer", kOpenAI, R"({"choices":[{"message":{"role":"assistant","content":"Ответ"}},{"x":1}]})", "Ответ"},
        {"blanks kept", kOpenAI, R"({"choices":[{"message":{"content":"  \n "}}]})", "  \n "},
        {"Ollama's answer", kOllama, R"({"message":{"role":"assistant","content":"Да"},"done":true})", "Да"},
        {"Ollama's blanks kept", kOllama, R"({"message":{"content":" "}})", " "},
        {"empty content", kOpenAI, R"({"choices":[{"message":{"content":""}}]})", std::nullopt},
        {"Ollama's empty content", kOllama, R"({"message":{"content":""}})", std::nullopt},
        {"content not text", kOpenAI, R"({"choices":[{"message":{"content":5}}]})", std::nullopt},
        {"content null", kOllama, R"({"message":{"content":null}})", std::nullopt},
        {"no message", kOpenAI, R"({"choices":[{"text":"a"}]})", std::nullopt},
        {"message not an object", kOllama, R"({"message":"a"})", std::nullopt},
        {"choices empty", kOpenAI, R"({"choices":[]})", std::nullopt},
        {"choices not an array", kOpenAI, R"({"choices":{"message":{"content":"a"}}})", std::nullopt},
        {"a later choice not an object", kOpenAI, R"({"choices":[{"message":{"content":"a"}},5]})", std::nullopt},
        {"the other protocol's answer", kOllama, R"({"choices":[{"message":{"content":"a"}}]})", std::nullopt},
        {"a top-level array", kOllama, R"([{"message":{"content":"a"}}])", std::nullopt},
        {"not JSON", kOpenAI, "Internal error", std::nullopt},
        {"not UTF-8", kOllama, "{\"message\":{\"content\":\"\xc3\"}}", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(chatReplyText(c.body, c.protocol), c.text) << c.description;
}

}  // namespace

}  // namespace varnholt
