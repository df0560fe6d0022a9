#include "support/script_process.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace varnholt {

ScriptProcess::ScriptProcess(const std::vector<std::string>& command)
    : name_(command.size() > 1 ? command[1] : command.at(0)) {
    int toScript[2], fromScript[2];
    if (::pipe(toScript) != 0) throw std::runtime_error("cannot make a pipe");
    if (::pipe(fromScript) != 0) {
        ::close(toScript[0]);
        ::close(toScript[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toScript[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromScript[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toScript[1]);
    posix_spawn_file_actions_addclose(&actions, fromScript[0]);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toScript[0]);
    ::close(fromScript[1]);
    commands_ = ::fdopen(toScript[1], "w");
    replies_ = ::fdopen(fromScript[0], "r");
    if (spawned != 0 || !commands_ || !replies_) {
        if (!commands_) ::close(toScript[1]);
        if (!replies_) ::close(fromScript[0]);
        if (spawned != 0) pid_ = -1;
        stop();
        throw std::runtime_error("cannot start " + name_);
    }
    // A script that ended fails the next read, not the whole program by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

ScriptProcess::~ScriptProcess() { stop(); }

void ScriptProcess::stop() {
    if (commands_) std::fclose(commands_);
    if (replies_) std::fclose(replies_);
    commands_ = replies_ = nullptr;
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    }
    pid_ = -1;
}

void ScriptProcess::send(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), commands_);
    std::fputc('\n', commands_);
    if (std::fflush(commands_) != 0) throw std::runtime_error(name_ + " ended (run it by hand to see why)");
}

std::string ScriptProcess::receive() {
    std::string result;
    int c;
    while ((c = std::fgetc(replies_)) != EOF && c != '\n') result.push_back(char(c));
    if (c == EOF && result.empty()) throw std::runtime_error(name_ + " ended (run it by hand to see why)");
    return result;
}

namespace {

/// The numbers of a line of words separated by spaces; nothing when one is not a number.
std::optional<std::vector<double>> parseNumbers(std::string_view line) {
    std::vector<double> values;
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    for (;;) {
        while (at < end && *at == ' ') ++at;
        if (at == end) break;
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || (next < end && *next != ' ')) return std::nullopt;
        values.push_back(value);
        at = next;
    }
    return values;
}

}  // namespace

std::vector<double> ScriptProcess::reply(std::string_view word) {
    for (;;) {
        const std::string line = receive();
        if (line.compare(0, word.size(), word) != 0 || (line.size() > word.size() && line[word.size()] != ' '))
            continue;
        if (auto values = parseNumbers(std::string_view(line).substr(word.size()))) return *values;
        throw std::runtime_error(name_ + " answered \"" + line + "\"");
    }
}

std::vector<double> ScriptProcess::numbers(std::string_view command) {
    send(command);
    for (;;)
        if (auto values = parseNumbers(receive()); values && !values->empty()) return *values;
}

}  // namespace varnholt
