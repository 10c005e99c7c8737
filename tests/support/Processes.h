#pragma once

// Runs programs as child processes through the shell, with their output caught in files, and
// pieces of code in a child process under a time bound.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ExecWords.h"
#include "support/TestFiles.h"

namespace zentavio::test {

inline std::string shellQuote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ProgramRun {
    int status = -1; // the exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

// `prefix` is shell text put before the program (a ulimit, a trap); `input` is the file its
// standard input reads.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& prefix = "",
                             const std::string& input = "/dev/null")
{
    TempDir capture;
    std::string command = prefix;
    command += " exec ";
    command += shellQuote(program);
    for (const std::string& arg : args) {
        command += ' ';
        command += shellQuote(arg);
    }
    command += " >";
    command += shellQuote(capture / "out");
    command += " 2>";
    command += shellQuote(capture / "err");
    command += " <";
    command += shellQuote(input);
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // The shell reports a program killed by a signal as 128 + the signal.
    if (run.status > 128)
        run.status = -1;
    const Bytes out = readBytes(capture / "out");
    const Bytes err = readBytes(capture / "err");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

// Runs a program with its standard error on a terminal of its own (standard input and output on
// /dev/null); `err` is what the terminal was sent. With a `prompt`, standard input is the
// terminal too, and `answer` is typed once the terminal shows the prompt.
inline ProgramRun runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                                const std::string& prompt = "", const std::string& answer = "")
{
    ProgramRun run;
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        return run;
    const std::string side = ::ptsname(terminal);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = execWords(words);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int errors = ::open(side.c_str(), O_RDWR);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(prompt.empty() ? null : errors, 0);
        ::dup2(null, 1);
        ::dup2(errors, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    bool answered = prompt.empty();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            run.err.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break; // the program's side is closed
        if (!answered && run.err.find(prompt) != std::string::npos) {
            answered = true;
            [[maybe_unused]] const ssize_t typed = ::write(terminal, answer.data(), answer.size());
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#ifdef FFMPEG_PROGRAM
// ffmpeg's command line, quiet but for errors and never reading standard input.
inline ProgramRun runFfmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), {"-v", "error", "-nostdin"});
    return runProgram(FFMPEG_PROGRAM, args);
}
#endif

// The status of a run that did not end within its time bound, and was ended.
constexpr int timedOut = -2;

// Runs `work` in a child process with standard input from /dev/null and standard output and
// error caught; a child still running after `seconds` is killed and the status is timedOut,
// else it is `work`'s result (0 to 255), or -1 when a signal ended the child.
inline ProgramRun runBounded(double seconds, const std::function<int()>& work)
{
    TempDir capture;
    const std::string outPath = capture / "out";
    const std::string errPath = capture / "err";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        const int status = work();
        std::fflush(nullptr);
        ::_exit(status & 0xFF);
    }
    ProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int raw = 0;
    while (::waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &raw, 0);
            run.status = timedOut;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (run.status != timedOut)
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes out = readBytes(outPath);
    const Bytes err = readBytes(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

} // namespace zentavio::test
