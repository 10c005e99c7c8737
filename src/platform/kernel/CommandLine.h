#pragma once

// Options on a command line in GNU's dialect, read with getopt_long, so that the recorder and the
// tool take them alike: "--name value" and "--name=value", "-x value", "-xvalue" and clusters of
// short flags ("-ay"), an unambiguous beginning of a long name ("--fr 3"), options before,
// between and after the operands, "--" ending the options, and "-" as an operand.

#include <string>
#include <utility>
#include <vector>

namespace zentavio::platform {

struct OptionRule {
    std::string name; // the long name without its dashes: "frame"
    char letter = 0;  // the short form, or 0 for none
    bool takesValue = false;
};

struct CommandLine {
    // The long name and the value of each option, in the order given ("" for a flag).
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;
    // What was wrong, such as "unknown option --x" or "option --frame needs a value"; empty when
    // nothing was. Reading stops at the first fault.
    std::string error;
};

// `words` are the words after the program's name (or after a command's name).
CommandLine parseCommandLine(const std::vector<std::string>& words, const std::vector<OptionRule>& rules);

// A fault of the command line as both programs tell it, for standard error:
//   zentavio-flm: export: unknown option -x
//   Try "zentavio-flm export --help".
// `command` is empty for a program without commands.
std::string usageMessage(const std::string& program, const std::string& command, const std::string& reason);

} // namespace zentavio::platform
