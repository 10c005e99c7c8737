#include "Arguments.h"

#include <charconv>

namespace zentavio::flm {
namespace {

const std::map<std::string, std::string> shortOptions = {
    {"-h", "--help"},
    {"-a", "--all"},
    {"-f", "--frame"},
};

} // namespace

bool Arguments::parse(const std::vector<std::string>& words, const std::set<std::string>& flags,
                      const std::set<std::string>& valued)
{
    options_.clear();
    files_.clear();
    error_.clear();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
            files_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = word;
        std::string shown = word; // the option as the user wrote it, for the message
        std::string value;
        bool inlineValue = false;
        if (word[1] != '-') {
            // A short option: one letter for its long form, a value right behind it ("-f3").
            const auto alias = shortOptions.find(word.substr(0, 2));
            if (alias == shortOptions.end()) {
                error_ = "unknown option " + word;
                return false;
            }
            name = alias->second;
            shown = alias->first;
            inlineValue = word.size() > 2;
            value = word.substr(2);
        } else if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            inlineValue = true;
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            shown = name;
        }
        if (flags.count(name) && !inlineValue) {
            options_[name] = "";
        } else if (valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= words.size()) {
                    error_ = "option " + shown + " needs a value";
                    return false;
                }
                value = words[++i];
            }
            options_[name] = value;
        } else {
            error_ = "unknown option " + word;
            return false;
        }
    }
    return true;
}

std::string Arguments::value(const std::string& option) const
{
    const auto found = options_.find(option);
    return found == options_.end() ? std::string() : found->second;
}

unsigned long parseCount(const std::string& text, unsigned long most)
{
    unsigned long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value == 0 ||
        value > most)
        return 0;
    return value;
}

} // namespace zentavio::flm
