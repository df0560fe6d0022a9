#pragma once
// A reference script (python3-vtk9) kept running beside a benchmark, spoken to by lines:
// the benchmark writes a command to its standard input and reads its answers from its
// standard output, so that the script's timed repetitions can take turns with our own
// and both meet the same load of the machine. The script's messages go to its standard
// error. Not copyable; the process ends with the object.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace varnholt {

class ScriptProcess {
public:
    /// Starts `command` (its first word is the program) with both pipes. Throws
    /// std::runtime_error when it cannot be started.
    explicit ScriptProcess(const std::vector<std::string>& command);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    /// Writes one line (without its newline) and flushes it.
    void send(std::string_view line);
    /// The next line of the script's output, without its newline. Throws
    /// std::runtime_error when the script has ended.
    std::string receive();
    /// Reads lines until one starts with the word `word` (the script may print others
    /// first) and returns the numbers after it. Throws std::runtime_error when they are
    /// not numbers.
    std::vector<double> reply(std::string_view word);
    /// Sends `command` and reads lines until one holds only numbers: the seconds of a
    /// repetition first, then whatever else the script reports of it.
    std::vector<double> numbers(std::string_view command);
    /// The first number of numbers(command).
    double seconds(std::string_view command) { return numbers(command).front(); }

private:
    /// Closes the pipes (the script ends at the end of its input) and waits for it.
    void stop();

    std::string name_;
    pid_t pid_ = -1;
    std::FILE* commands_ = nullptr;
    std::FILE* replies_ = nullptr;
};

}  // namespace varnholt
