#include "platform/kernel/Ansi.h"

#include <gtest/gtest.h>

namespace zentavio::platform {
namespace {

TEST(Ansi, TextsOfTheMovieFilesBecomeUtf8AndBack)
{
    struct Case {
        std::string ansi;
        std::string utf8;
    };
    const Case cases[] = {
        {"Gr\xFC\xDF" "e \x80 5", "Grüße € 5"},
        {"\x81\x9F", "\xC2\x81Ÿ"}, // an undefined byte stands for the control character of its number
        {"plain", "plain"},
        {"\xA0\xFF", "\xC2\xA0ÿ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi);
    }
    // Every byte survives the way there and back.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
    EXPECT_EQ(utf8ToAnsi("日本"), "??") << "what the code page lacks";
}

} // namespace
} // namespace zentavio::platform
