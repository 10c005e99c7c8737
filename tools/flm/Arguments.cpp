#include "Arguments.h"

#include <charconv>

namespace zentavio::flm {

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
        std::string name = word == "-h" ? "--help" : word;
        std::string value;
        const std::size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (flags.count(name) && !inlineValue) {
            options_[name] = "";
        } else if (valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= words.size()) {
                    error_ = "option " + name + " needs a value";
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
