#pragma once

// The command line of a command: its file names and its options, read in the programs' one
// dialect (platform/kernel/CommandLine.h): options may stand before, between or after the file
// names, "--" ends them, "-" is a file name (standard input or output). The common options have
// a short form: -h for --help, -a for --all, -f N for --frame N, -y for --overwrite, -n for
// --no-overwrite.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zentavio::flm {

class Arguments {
public:
    // `flags` are options without a value, `valued` take one ("--frame 3", "--frame=3", "-f 3"
    // or "-f3"), both named with their dashes. A short option counts only where its long form is
    // one of the command's.
    bool parse(const std::vector<std::string>& words, const std::set<std::string>& flags,
               const std::set<std::string>& valued);

    bool has(const std::string& option) const { return options_.count(option) > 0; }
    std::string value(const std::string& option) const;
    const std::vector<std::string>& files() const { return files_; }
    // What was wrong with the words, for the usage message.
    const std::string& error() const { return error_; }

private:
    std::map<std::string, std::string> options_;
    std::vector<std::string> files_;
    std::string error_;
};

// A whole number from 1 to `most`, or 0 when the text is not one.
unsigned long parseCount(const std::string& text, unsigned long most);

} // namespace zentavio::flm
