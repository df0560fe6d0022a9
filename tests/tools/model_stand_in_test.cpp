// The chat-model stand-in (tools/model-stand-in) run as a person runs it, on a free port of
// 127.0.0.1, asked over plain sockets: both APIs answer with the offered model and the fixed
// Russian reply, under the path prefix it was given and nowhere else.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace varnholt {

namespace {

const std::string kStandIn = std::string(VARNHOLT_TOOLS_DIR) + "/model-stand-in/model_stand_in.py";
constexpr const char* kModel = "thinkingmachines/Inkling-2-Mini";

/// The stand-in on a free port, ended by its process id.
class StandIn {
public:
    explicit StandIn(const std::vector<std::string>& options) {
        std::vector<std::string> command{"/usr/bin/python3", kStandIn, "--port", "0"};
        command.insert(command.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& argument : command) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // Its first line names the endpoint.
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') endpoint_ += c;
        close(out[0]);
    }
    ~StandIn() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    const std::string& endpoint() const { return endpoint_; }
    /// The port of an endpoint "http://127.0.0.1:PORT[/prefix]", 0 when it names another.
    int port() const {
        std::smatch match;
        static const std::regex written(R"(http://127\.0\.0\.1:(\d+)(/.*)?)");
        return std::regex_match(endpoint_, match, written) ? std::stoi(match[1]) : 0;
    }

private:
    pid_t pid_ = -1;
    std::string endpoint_;
};

struct Response {
    int status = 0;
    std::string body;
};

/// One request on its own connection, read to the connection's end.
std::optional<Response> ask(int port, const std::string& method, const std::string& path, const std::string& body) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return std::nullopt;
    }
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    std::string answer;
    if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
    }
    ::close(socket);
    std::smatch match;
    static const std::regex statusLine(R"(^HTTP/1\.[01] (\d{3}) )");
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos || !std::regex_search(answer, match, statusLine)) return std::nullopt;
    return Response{std::stoi(match[1]), answer.substr(end + 4)};
}

const std::string kQuestion =
    R"({"model":"thinkingmachines/Inkling-2-Mini","stream":false,"messages":[{"role":"user","content":"Вопрос"}]})";

/// The text at `path` of a JSON document, empty when it is not there.
std::string textAt(const std::string& body, const nlohmann::json::json_pointer& path) {
    const auto document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.contains(path) || !document[path].is_string()) return {};
    return document[path].get<std::string>();
}

void expectAnswers(const StandIn& standIn, const std::string& prefix) {
    using Pointer = nlohmann::json::json_pointer;
    struct Case {
        const char* method;
        const char* path;
        Pointer text;  // where the model's name or the reply stands
        bool reply;    // the reply, not the model's name
    };
    const Case cases[] = {
        {"GET", "/v1/models", Pointer("/data/0/id"), false},
        {"GET", "/api/tags", Pointer("/models/0/name"), false},
        {"POST", "/v1/chat/completions", Pointer("/choices/0/message/content"), true},
        {"POST", "/api/chat", Pointer("/message/content"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + prefix + c.path);
        const auto response = ask(standIn.port(), c.method, prefix + c.path, c.reply ? kQuestion : "");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        const std::string text = textAt(response->body, c.text);
        if (!c.reply) {
            EXPECT_EQ(text, kModel);
            continue;
        }
        // A Russian sentence that owns up to being a stand-in; the role says who wrote it.
        EXPECT_NE(text.find("заглушка"), std::string::npos) << text;
        EXPECT_NE(text.find("не модель"), std::string::npos) << text;
        const Pointer role = c.text.parent_pointer() / "role";
        EXPECT_EQ(textAt(response->body, role), "assistant");
    }
}

TEST(ModelStandInTest, AnswersBothAPIsOnLoopbackAndNothingElse) {
    const StandIn standIn({});
    ASSERT_NE(standIn.port(), 0) << standIn.endpoint();
    expectAnswers(standIn, "");

    struct Refusal {
        const char* method;
        const char* path;
        const char* body;
        int status;
    };
    const Refusal refusals[] = {
        {"GET", "/", "", 404},
        {"GET", "/v1/chat/completions", "", 404},        // a chat path asked with GET
        {"POST", "/v1/models", kQuestion.c_str(), 404},  // a list path asked with POST
        {"GET", "/api/tagsx", "", 404},
        {"GET", "/lm/v1/models", "", 404},  // a prefix it was not given
        {"POST", "/api/chat", "not json", 400},
        {"POST", "/v1/chat/completions", "[1]", 400},  // JSON, but not an object
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(std::string(r.method) + " " + r.path);
        const auto response = ask(standIn.port(), r.method, r.path, r.body);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, r.status);
    }
}

TEST(ModelStandInTest, ServesTheAPIsOnlyBehindItsPrefix) {
    const StandIn standIn({"--prefix", "/lm/"});
    ASSERT_NE(standIn.port(), 0) << standIn.endpoint();
    EXPECT_EQ(standIn.endpoint(), "http://127.0.0.1:" + std::to_string(standIn.port()) + "/lm");
    expectAnswers(standIn, "/lm");
    for (const char* path : {"/v1/models", "/api/tags", "/lmv1/models"}) {
        SCOPED_TRACE(path);
        const auto response = ask(standIn.port(), "GET", path, "");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 404);
    }
}

}  // namespace

}  // namespace varnholt
