#pragma once

// Runs programs as child processes through the shell, with their output caught in files.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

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
    std::string command = prefix + " exec " + shellQuote(program);
    for (const std::string& arg : args)
        command += " " + shellQuote(arg);
    command += " >" + shellQuote(capture / "out") + " 2>" + shellQuote(capture / "err") + " <" + shellQuote(input);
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

#ifdef FFMPEG_PROGRAM
// ffmpeg's command line, quiet but for errors and never reading standard input.
inline ProgramRun runFfmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), {"-v", "error", "-nostdin"});
    return runProgram(FFMPEG_PROGRAM, args);
}
#endif

} // namespace zentavio::test
