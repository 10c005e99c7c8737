/*
 * Checks which language the program starts in, how profile keys are looked up, and what a language
 * switch changes or keeps. The start-up tests put a win.ini path in WININI or set locale
 * variables, then start the program and compare window, menu and texts with the expected language.
 * These inputs are process-wide environment variables, so they must be in place before the start.
 * The switch tests send menu commands to a running window and look at the menu, the window size
 * and what reached the scripted host.
 */
#include "support/RecorderFixture.h"

#include <array>
#include <cstdlib>

#include "platform/kernel/Profile.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

using Language = RecorderFixture;

// With sLanguage present, start() gets the value; without it the test builds the program itself,
// on a profile that lacks only this key.
struct SettingCase {
    std::optional<std::string> sLanguage; // nullopt: no sLanguage entry in win.ini
    // 0 for German, 1 for English, compared with currentLanguage() cast to int.
    int language;
};

class LanguageSetting : public RecorderFixture, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(LanguageSetting, ChoosesMenuAndTexts)
{
    const SettingCase& c = GetParam();
    // The branch without start() passes no display mode to the program, so the mode is set up
    // front.
    platform::setDisplayMode(platform::DisplayMode::rgb565);
    if (c.sLanguage) {
        start(platform::DisplayMode::rgb565, c.sLanguage);
    } else {
        // A win.ini without the key.
        std::ofstream((folder / "win.ini")) << "[intl]\nsCountry=Deutschland\n";
        // The unnamed stream above is closed at the end of its statement, so the profile is
        // complete on disk before the program looks for it.
        setenv("WININI", (folder / "win.ini").c_str(), 1);
        app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio"}, p::swShowNormal, card.get());
        app->start();
        pump();
    }
    EXPECT_EQ(static_cast<int>(window().currentLanguage()), c.language);
    EXPECT_EQ(menu().name(), c.language == 0 ? "MAINMENU_D" : "MAINMENU_E");
    // Both marks are compared, so a menu with both languages checked, or neither, fails too.
    EXPECT_EQ(checked(cmGerman), c.language == 0);
    EXPECT_EQ(checked(cmEnglish), c.language == 1);
    EXPECT_EQ(window().messageTexts().errorCaption,
              c.language == 0 ? "Es tut mir leid, ein Fehler ist aufgetreten" : "I'm sorry there is an error");
}

// The whole value counts, in any case: "DEU" gives German, but "deutsch" gives English although it
// begins with "deu". An unknown language such as "fra" gives English, while a missing key gives
// German.
INSTANTIATE_TEST_SUITE_P(Settings, LanguageSetting,
                         ::testing::Values(SettingCase{"deu", 0}, SettingCase{"DEU", 0}, SettingCase{"Deu", 0},
                                           SettingCase{std::nullopt, 0}, SettingCase{"enu", 1}, SettingCase{"fra", 1},
                                           SettingCase{"", 1}, SettingCase{"deutsch", 1}));

struct LocaleCase {
    // LANGUAGE, LC_ALL, LC_MESSAGES and LANG; null for a variable not set.
    std::array<const char*, 4> variables;
    int language;
};

class LocaleWithoutProfile : public RecorderFixture, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleWithoutProfile, StandsForTheCountrySetting)
{
    const char* names[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Optional, so that a variable that was not set is removed again afterwards instead of being
    // left empty.
    std::optional<std::string> saved[4];
    for (int i = 0; i < 4; ++i) {
        // Copied into a string at once, because the pointer from getenv may not outlive the setenv
        // below.
        if (const char* value = std::getenv(names[i]))
            saved[i] = value;
        if (const char* value = GetParam().variables[static_cast<std::size_t>(i)])
            setenv(names[i], value, 1);
        else
            unsetenv(names[i]);
    }
    start(p::DisplayMode::rgb565, std::nullopt);
    // EXPECT, not ASSERT: a failure must not leave the test before the variables are restored.
    EXPECT_EQ(static_cast<int>(window().currentLanguage()), GetParam().language);
    for (int i = 0; i < 4; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

// In ":C:de_CH" the empty entry and C are passed over, so de_CH decides and gives German despite
// an English LANG. Territory and character set make no difference: de_AT counts as German like
// de_DE.UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleWithoutProfile,
    ::testing::Values(LocaleCase{{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, 0}, LocaleCase{{nullptr, nullptr, nullptr, "de_AT"}, 0},
                      LocaleCase{{nullptr, nullptr, nullptr, "en_US.UTF-8"}, 1},
                      LocaleCase{{nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, 1}, LocaleCase{{nullptr, nullptr, nullptr, "C"}, 0},
                      LocaleCase{{nullptr, nullptr, nullptr, "POSIX"}, 0}, LocaleCase{{nullptr, nullptr, nullptr, "C.UTF-8"}, 0},
                      // LC_ALL before LC_MESSAGES before LANG.
                      LocaleCase{{nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8"}, 1},
                      LocaleCase{{nullptr, nullptr, "de_DE.UTF-8", "en_US.UTF-8"}, 0},
                      // LANGUAGE before them all: its first language that is one.
                      LocaleCase{{"en_US:de", nullptr, nullptr, "de_DE.UTF-8"}, 1},
                      LocaleCase{{"de", "en_GB.UTF-8", nullptr, nullptr}, 0},
                      LocaleCase{{":C:de_CH", nullptr, nullptr, "en_US.UTF-8"}, 0},
                      LocaleCase{{"", nullptr, nullptr, "en_US.UTF-8"}, 1},
                      // but not over the plain C locale, which means no setting.
                      LocaleCase{{"en", nullptr, nullptr, "C.UTF-8"}, 0}, LocaleCase{{"en", nullptr, nullptr, nullptr}, 0}));

// The sLanguage=xyz under [Windows] must not be taken for the one in [INTL], whose value also has
// to lose its quotes and surrounding blanks.
TEST(Profile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    test::TempDir folder;
    std::ofstream((folder / "w.ini")) << "; comment\n[Windows]\nsLanguage=xyz\n[INTL]\n  SLANGUAGE = \"enu\" \niCountry=49\n";
    setenv("WININI", (folder / "w.ini").c_str(), 1);
    EXPECT_EQ(p::getProfileString("intl", "sLanguage", "deu", 9), "enu");
    EXPECT_EQ(p::getProfileString("intl", "iCountry", "1", 9), "49");
    EXPECT_EQ(p::getProfileString("intl", "sMissing", "deu", 9), "deu");
    // The last argument is the number of characters returned, with none set aside for a
    // terminating null: 1 leaves "4" of "49".
    EXPECT_EQ(p::getProfileString("intl", "iCountry", "", 1), "4") << "cut to the buffer";
    unsetenv("WININI");
}

// Only the profile's first MiB counts: a key behind it is not found, a key before it is.
TEST(Profile, ReadsTheFirstMebibyteOnly)
{
    test::TempDir folder;
    // One comment line of 1,048,579 bytes with its line end, three more than a MiB, so a single
    // filler pushes what follows past the limit.
    const std::string filler = "; " + std::string(1 << 20, 'x') + "\n";
    std::ofstream((folder / "before.ini")) << "[intl]\nsLanguage=enu\n" << filler << filler;
    std::ofstream((folder / "behind.ini")) << filler << "[intl]\nsLanguage=enu\n";
    setenv("WININI", (folder / "before.ini").c_str(), 1);
    EXPECT_EQ(p::getProfileString("intl", "sLanguage", "deu", 9), "enu");
    setenv("WININI", (folder / "behind.ini").c_str(), 1);
    EXPECT_EQ(p::getProfileString("intl", "sLanguage", "deu", 9), "deu");
    unsetenv("WININI");
}

TEST_F(Language, SwitchMovesTheChecksAndKeepsSynchronousPlay)
{
    start();
    EXPECT_EQ(host.language, "de");
    // Set while the German menu is in place, so that finding the mark in MAINMENU_E later shows it
    // was carried over.
    command(cmSynchronousPlay);
    ASSERT_TRUE(checked(cmSynchronousPlay));
    command(cmEnglish);
    // Qualified because plain Language names the fixture here.
    EXPECT_EQ(window().currentLanguage(), zentavio::Language::english);
    EXPECT_EQ(menu().name(), "MAINMENU_E");
    EXPECT_TRUE(checked(cmEnglish));
    EXPECT_FALSE(checked(cmGerman));
    EXPECT_TRUE(checked(cmSynchronousPlay));
    EXPECT_EQ(window().messageTexts().quitQuestion, "Do you really want to quit Zentavio?");
    EXPECT_EQ(host.language, "en") << "the buttons of boxes and the file dialogs follow";
    EXPECT_EQ(window().title(), "Zentavio v1.0") << "the title does not change";
    command(cmGerman);
    EXPECT_EQ(menu().name(), "MAINMENU_D");
    EXPECT_TRUE(checked(cmGerman));
    EXPECT_TRUE(checked(cmSynchronousPlay));
    // Choosing the language in use repeats everything.
    command(cmGerman);
    EXPECT_TRUE(checked(cmGerman));
    EXPECT_EQ(window().clientRect().height(), 386);
}

TEST_F(Language, SwitchRefitsTheHeightWhenTheMenuBarWraps)
{
    start();
    const p::Rect before = window().windowRect();
    host.menuItemPadding = 70; // the English bar no longer fits on one line
    command(cmEnglish);
    // Without a second menu line the height checks below would prove nothing.
    ASSERT_EQ(host.menuLines(window()), 2);
    EXPECT_EQ(window().clientRect().height(), 386);
    EXPECT_EQ(window().clientRect().width(), 426);
    EXPECT_EQ(window().windowRect().height(), before.height() + p::ScriptHost::menuLineHeight);
    // Set before the command, since the switch is what fits the window again; the height must
    // return exactly to its first value.
    host.menuItemPadding = 18;
    command(cmGerman);
    EXPECT_EQ(host.menuLines(window()), 1);
    EXPECT_EQ(window().clientRect().height(), 386);
    EXPECT_EQ(window().windowRect().height(), before.height());
}

TEST_F(Language, SwitchRepaintsTheWholeWindowWithoutErasing)
{
    start();
    // Handles what the start left pending, so that the last picture presented comes from the
    // switch.
    pump();
    command(cmEnglish);
    // The paint has happened already; what it was asked for is what was handed to the backend.
    ASSERT_FALSE(host.presented.empty());
    EXPECT_EQ(host.presented.back(), (p::Rect{0, 0, 426, 386}));
}

TEST_F(Language, UnsupportedDisplayKeepsTheRecorderGreyedAfterASwitch)
{
    start(p::DisplayMode::indexed8);
    p::Message m;
    // The handler is called directly here, not through command().
    window().englishCommand(m);
    for (unsigned id : {cmRewind, cmForward, cmPlay, cmStop, cmView, cmMoreContrast, cmLessContrast, cmSynchronousPlay})
        EXPECT_TRUE(grayed(id)) << id;
    EXPECT_EQ(menu().find(cmRecord), nullptr) << "no Record item in English";
}

} // namespace
} // namespace zentavio::testing
