/*
 * Turns a command's words into stored options and file names, with the splitting left to the
 * platform parser. parse() builds that parser's rules and fills the state value() reads, so it
 * comes first. parseCount() is independent and checks numeric text.
 */
#include "Arguments.h"

#include <charconv>

#include "platform/kernel/CommandLine.h"

namespace zentavio::flm {
namespace {

const std::map<std::string, char> shortOptions = {
    {"--help", 'h'}, {"--all", 'a'}, {"--frame", 'f'}, {"--overwrite", 'y'}, {"--no-overwrite", 'n'},
};

} // namespace

bool Arguments::parse(const std::vector<std::string>& words, const std::set<std::string>& flags,
                      const std::set<std::string>& valued)
{
    // Cleared up front, so a failed parse leaves only the error set.
    options_.clear();
    files_.clear();
    error_.clear();
    std::vector<platform::OptionRule> rules;
    for (const auto* names : {&flags, &valued})
        for (const std::string& name : *names) {
            const auto letter = shortOptions.find(name);
            // Rules carry names without dashes: "--frame" in valued gives "frame", 'f', true.
            rules.push_back({name.substr(2), letter == shortOptions.end() ? '\0' : letter->second, names == &valued});
        }
    const platform::CommandLine line = platform::parseCommandLine(words, rules);
    if (!line.error.empty()) {
        error_ = line.error;
        return false;
    }
    for (const auto& [name, value] : line.options)
        options_["--" + name] = value;
    files_ = line.operands;
    return true;
}

std::string Arguments::value(const std::string& option) const
{
    const auto found = options_.find(option);
    // An absent option also gives an empty string; has() tells the difference.
    return found == options_.end() ? std::string() : found->second;
}

unsigned long parseCount(const std::string& text, unsigned long most)
{
    unsigned long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "12x" reads 12 but stops at the x, so the result is 0.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value == 0 ||
        value > most)
        return 0;
    return value;
}

} // namespace zentavio::flm
