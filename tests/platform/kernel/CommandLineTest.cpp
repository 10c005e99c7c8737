#include "platform/kernel/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zentavio::platform {
namespace {

const std::vector<OptionRule> rules = {
    {"frame", 'f', true}, {"frames", 0, true}, {"all", 'a', false}, {"overwrite", 'y', false}, {"size", 0, true},
};

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(CommandLine, ReadsGnuOptionsInEveryForm)
{
    struct Case {
        std::vector<std::string> words;
        Options options;
        std::vector<std::string> operands;
        std::string error;
    };
    const Case cases[] = {
        {{"in", "out"}, {}, {"in", "out"}, ""},
        // A value as the next word, after "=", behind its letter or as the next word after it.
        {{"--size", "128", "in"}, {{"size", "128"}}, {"in"}, ""},
        {{"in", "--size=128"}, {{"size", "128"}}, {"in"}, ""},
        {{"--size="}, {{"size", ""}}, {}, ""},
        {{"-f3", "in", "-f", "4"}, {{"frame", "3"}, {"frame", "4"}}, {"in"}, ""},
        // Flags in a cluster, the last letter of it taking a value.
        {{"-ay", "in"}, {{"all", ""}, {"overwrite", ""}}, {"in"}, ""},
        {{"-af7"}, {{"all", ""}, {"frame", "7"}}, {}, ""},
        // Options between the operands keep the operands' order.
        {{"a", "-a", "b", "--size", "1", "c"}, {{"all", ""}, {"size", "1"}}, {"a", "b", "c"}, ""},
        // "--" ends the options; "-" and "" are operands.
        {{"-a", "--", "--size", "-f"}, {{"all", ""}}, {"--size", "-f"}, ""},
        {{"-", "", "--"}, {}, {"-", ""}, ""},
        // An exact name wins over a longer one it begins; an unambiguous beginning stands for its name.
        {{"--frame", "2"}, {{"frame", "2"}}, {}, ""},
        {{"--over", "--al"}, {{"overwrite", ""}, {"all", ""}}, {}, ""},
        // Faults, named as written.
        {{"--bogus"}, {}, {}, "unknown option --bogus"},
        {{"--bogus=3", "in"}, {}, {}, "unknown option --bogus"},
        {{"in", "-x"}, {}, {}, "unknown option -x"},
        {{"-ax"}, {}, {}, "unknown option -x"},
        {{"--size"}, {}, {}, "option --size needs a value"},
        {{"in", "-f"}, {}, {}, "option -f needs a value"},
        {{"--all=1"}, {}, {}, "option --all takes no value"},
        {{"--fr", "1"}, {}, {}, "option --fr is ambiguous (--frame, --frames)"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += "[" + word + "]";
        SCOPED_TRACE(line);
        const CommandLine read = parseCommandLine(c.words, rules);
        EXPECT_EQ(read.error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(read.options, c.options);
            EXPECT_EQ(read.operands, c.operands);
        }
    }
}

// The order of the words holds even where the environment asks getopt to stop at the first operand.
TEST(CommandLine, OptionsAfterOperandsCountUnderPosixlyCorrect)
{
    ::setenv("POSIXLY_CORRECT", "1", 1);
    const CommandLine read = parseCommandLine({"in", "-a", "out"}, rules);
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.options, (Options{{"all", ""}}));
    EXPECT_EQ(read.operands, (std::vector<std::string>{"in", "out"}));
    // A second reading starts afresh.
    EXPECT_EQ(parseCommandLine({"-f", "1"}, rules).options, (Options{{"frame", "1"}}));
}

} // namespace
} // namespace zentavio::platform
