#include "platform/kernel/CommandLine.h"

#include <getopt.h>

#include <algorithm>

namespace zentavio::platform {
namespace {

// getopt_long reports a long option by this code plus its place in the table, so that a long
// option without a letter has a code of its own too.
constexpr int longCode = 256;

// The long options whose names begin with what the user wrote: one for an exact name or an
// unambiguous beginning, several for an ambiguous one.
std::vector<std::string> longMatches(const std::string& written, const std::vector<OptionRule>& rules)
{
    std::vector<std::string> found;
    for (const OptionRule& rule : rules) {
        if (rule.name == written)
            return {rule.name};
        if (rule.name.compare(0, written.size(), written) == 0)
            found.push_back(rule.name);
    }
    return found;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words, const std::vector<OptionRule>& rules)
{
    CommandLine line;
    // "-" first: every operand is handed over in its place, which keeps the order of the words
    // and leaves POSIXLY_CORRECT without effect; ":" then: a missing value is told apart.
    std::string letters = "-:";
    std::vector<option> table;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const OptionRule& rule = rules[i];
        if (rule.letter) {
            letters += rule.letter;
            if (rule.takesValue)
                letters += ':';
        }
        table.push_back({rule.name.c_str(), rule.takesValue ? required_argument : no_argument, nullptr,
                         longCode + static_cast<int>(i)});
    }
    table.push_back({nullptr, 0, nullptr, 0});

    // getopt_long takes the words as a C program's argv, after a program name.
    std::vector<std::string> copies;
    copies.reserve(words.size() + 1);
    copies.push_back("program");
    copies.insert(copies.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : copies)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    const auto ruleOf = [&](int code) -> const OptionRule* {
        if (code >= longCode && code < longCode + static_cast<int>(rules.size()))
            return &rules[static_cast<std::size_t>(code - longCode)];
        const auto found = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return s.letter && s.letter == code; });
        return found == rules.end() ? nullptr : &*found;
    };
    // The option as the user wrote it: the long name, or the letter for a short one.
    const auto shown = [&](int code) {
        const OptionRule* rule = ruleOf(code);
        if (code >= longCode && rule)
            return "--" + rule->name;
        return std::string("-") + static_cast<char>(code);
    };

    // A new scan: getopt's state is global, and 0 starts it afresh.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int code = getopt_long(argc, argv.data(), letters.c_str(), table.data(), nullptr);
        if (code == -1)
            break;
        if (code == 1) {
            line.operands.push_back(optarg);
        } else if (code == ':') {
            line.error = "option " + shown(optopt) + " needs a value";
        } else if (code == '?' && optopt >= longCode) {
            line.error = "option " + shown(optopt) + " takes no value";
        } else if (code == '?' && optopt != 0) {
            line.error = "unknown option " + shown(optopt);
        } else if (code == '?') {
            // A long option that is none of the table's, or the beginning of several.
            const std::string word = argv[static_cast<std::size_t>(optind - 1)];
            const std::string written = word.substr(2, word.find('=') - 2);
            const std::vector<std::string> matches = longMatches(written, rules);
            if (matches.size() > 1) {
                line.error = "option --" + written + " is ambiguous (";
                for (std::size_t i = 0; i < matches.size(); ++i)
                    line.error += (i ? ", --" : "--") + matches[i];
                line.error += ")";
            } else {
                line.error = "unknown option --" + written;
            }
        } else if (const OptionRule* rule = ruleOf(code)) {
            line.options.emplace_back(rule->name, optarg ? optarg : "");
        }
        if (!line.error.empty())
            return line;
    }
    for (int i = optind; i < argc; ++i)
        line.operands.push_back(argv[static_cast<std::size_t>(i)]);
    return line;
}

std::string usageMessage(const std::string& program, const std::string& command, const std::string& reason)
{
    const std::string prefix = command.empty() ? program : program + ": " + command;
    const std::string help = command.empty() ? program : program + " " + command;
    return prefix + ": " + reason + "\nTry \"" + help + " --help\".\n";
}

} // namespace zentavio::platform
