/*
 * Checks the program's menus, texts, keys and dialogs as the platform layer delivers them. Each
 * test installs the program's resources as the provider first, because the load and find functions
 * take no provider and look things up in the one installed. Menus are flattened to lines of text
 * and compared whole, while the other tests look entries up by id, key, name or number. The German
 * and English versions are held to the same demands, apart from the differences the expected lists
 * spell out.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/user/Messages.h"
#include "platform/user/Resources.h"
#include "resources/Ids.h"
#include "resources/ProgramResources.h"

namespace zentavio {
namespace {

namespace p = platform;

// One line per menu item as the menu shows it: popup captions as "popup:<text>", separators as
// "-", items as "<id> <text>", with " (grey)" for items greyed in the resource.
std::vector<std::string> flatten(const p::Menu& menu)
{
    // Goes exactly two levels deep: every top entry is taken as a popup, and a popup inside a
    // popup would show as a plain item line. Tabs and ampersands stay in the text, so "103
    // &Speichern\tStrg+S (grey)" pins the id, the access key, the shortcut text and the state in
    // one line.
    std::vector<std::string> lines;
    for (const p::Menu::Item& popup : menu.items()) {
        lines.push_back("popup:" + popup.text);
        for (const p::Menu::Item& item : popup.items) {
            if (item.isSeparator())
                lines.push_back("-");
            else
                lines.push_back(std::to_string(item.id) + " " + item.text + (item.grayed() ? " (grey)" : ""));
        }
    }
    return lines;
}

TEST(Resources, GermanMenu)
{
    p::setResourceProvider(&resources::programResources());
    const auto menu = p::loadMenu("MAINMENU_D");
    ASSERT_NE(menu, nullptr);
    // The order counts as well as the content, so a moved item or a missing separator fails the
    // comparison.
    const std::vector<std::string> expected = {
        "popup:&Datei", "101 &Neu", "102 Ö&ffnen...\tStrg+O", "103 &Speichern\tStrg+S (grey)", "104 Speichern &unter... (grey)",
        "109 Filminformationen... (grey)", "-", "108 &Exportieren als BMP...", "-", "105 &Drucken... (grey)",
        "107 Drucker&installation... (grey)", "-", "24340 &Beenden\tStrg+Q",
        "popup:&Bearbeiten", "201 &Ausschneiden\tShift+Entf (grey)", "202 &Kopieren\tShift+Einfg (grey)",
        "203 &Einfügen\tStrg+Einfg (grey)", "-", "210 Löschen vor aktueller Position", "211 Löschen nach aktueller Position",
        "popup:&Recorder", "301 Re&wind\tW", "302 &Foreward\tF", "303 &Play\tP", "304 &Stop\tS", "305 &View\tV",
        "306 &Record\tR", "-", "308 mehr Kontrast\t+", "309 weniger Kontrast\t-", "-", "310 Filmoptionen...",
        "311 Synchron Play",
        "popup:\bSpr&ache", "401 Deutsch", "402 English",
        "popup:\b&Hilfe", "901 Inde&x\tF1 (grey)", "902 &Tastatur (grey)", "903 &Funktionen (grey)",
        "905 &Hilfe verwenden (grey)", "-", "999 &Info über...",
    };
    EXPECT_EQ(flatten(*menu), expected);
}

TEST(Resources, EnglishMenuHasNoRecordItem)
{
    p::setResourceProvider(&resources::programResources());
    // The name is in small letters here and in capitals for the German menu, so this also shows
    // that the lookup ignores case.
    const auto menu = p::loadMenu("mainmenu_e");
    ASSERT_NE(menu, nullptr);
    // Item 306 is the one left out: the separator follows 305 directly, where the German menu has
    // "Record" between them.
    const std::vector<std::string> expected = {
        "popup:&File", "101 &New", "102 &Open...\tCtrl+O", "103 &Save\tCtrl+S (grey)", "104 Save &as... (grey)",
        "109 Movie informations... (grey)", "-", "108 &Export to BMP...", "-", "105 &Print... (grey)",
        "107 Printer Se&tup... (grey)", "-", "24340 E&xit\tCtrl+Q",
        "popup:&Edit", "201 &Cut\tShift+Del (grey)", "202 C&opy\tShift+Ins (grey)", "203 &Paste\tCtrl+Ins (grey)", "-",
        "210 Delete before position", "211 Delete after position",
        "popup:&Recorder", "301 Re&wind\tW", "302 &Foreward\tF", "303 &Play\tP", "304 &Stop\tS", "305 &View\tV", "-",
        "308 More Contrast\t+", "309 Less Contrast\t-", "-", "310 Movie options...", "311 Synchronous Play",
        "popup:\bL&anguage", "401 Deutsch", "402 English",
        "popup:\b&Help", "901 Inde&x\tF1 (grey)", "902 &Keyboard (grey)", "903 &Functions (grey)",
        "905 &Using Help (grey)", "-", "999 &About...",
    };
    EXPECT_EQ(flatten(*menu), expected);
}

TEST(Resources, NoMenuItemIsCheckedInTheResource)
{
    p::setResourceProvider(&resources::programResources());
    for (const char* name : {"MAINMENU_D", "MAINMENU_E"}) {
        // Nothing runs between loading and checking, so a check mark found here can only come from
        // the resource itself.
        const auto menu = p::loadMenu(name);
        for (unsigned id : {cmGerman, cmEnglish, cmSynchronousPlay})
            EXPECT_FALSE(menu->find(id)->checked()) << name << " " << id;
    }
}

TEST(Resources, StringTableHoldsTheThirtyEightTexts)
{
    // A set drops repeated ids and sorts the rest, so it shows which ids exist but not whether one
    // occurs twice. Comparing the table's own size with 38 settles that.
    std::set<unsigned> ids;
    for (const auto& e : resources::stringTable())
        ids.insert(e.id);
    const std::set<unsigned> expected = {1,   2,   3,   4,   5,   6,   7,   8,   9,   16,  17,  18,  19,
                                         20,  21,  22,  23,  32,  33,  256, 257, 258, 259, 260, 261, 262,
                                         263, 264, 272, 273, 274, 275, 276, 277, 278, 279, 304, 305};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(resources::stringTable().size(), 38u) << "no id twice";
    p::setResourceProvider(&resources::programResources());
    // The second argument is the most characters wanted. 63 leaves these sentences whole, while 10
    // cuts the text of string 5 after "Kein Speic".
    EXPECT_EQ(p::loadString(279, 63), "Your\u00B4e wished frame rate couldn\u00B4t be realized.");
    EXPECT_EQ(p::loadString(23, 63), "Die gewünschte Aufnahmerate konnte nicht realisiert werden.");
    EXPECT_EQ(p::loadString(5, 10), "Kein Speic") << "cut to the asked characters";
    EXPECT_EQ(p::loadString(1000, 63), "") << "a missing string loads empty";
}

TEST(Resources, AcceleratorsTakeLettersInBothCasesAndVirtualKeys)
{
    p::setResourceProvider(&resources::programResources());
    const p::AcceleratorTable* table = p::loadAccelerators("MAINMENU");
    ASSERT_NE(table, nullptr);
    // Both the number and the kind of key must match, because a character and a virtual key can
    // share a number. The first match wins, and 0 stands for no command, which the last two checks
    // rely on.
    auto command = [&](unsigned key, bool virtualKey) -> unsigned {
        for (const p::Accelerator& a : table->entries)
            if (a.key == key && a.virtualKey == virtualKey)
                return a.command;
        return 0;
    };
    const std::pair<char, unsigned> letters[] = {{'p', cmPlay}, {'f', cmForward}, {'s', cmStop},
                                                 {'v', cmView}, {'w', cmRewind}, {'r', cmRecord}};
    // In ASCII a capital lies 32 below its small letter, so p at 112 becomes P at 80. The table
    // needs an entry for each, since characters are compared exactly.
    for (auto [letter, id] : letters) {
        EXPECT_EQ(command(static_cast<unsigned>(letter), false), id) << letter;
        EXPECT_EQ(command(static_cast<unsigned>(letter - 32), false), id) << letter;
    }
    EXPECT_EQ(command(p::vkLeft, true), cmArrowLeft);
    EXPECT_EQ(command(p::vkRight, true), cmArrowRight);
    EXPECT_EQ(command(p::vkUp, true), cmArrowUp);
    EXPECT_EQ(command(p::vkDown, true), cmArrowDown);
    EXPECT_EQ(command(p::vkAdd, true), cmMoreContrast);
    EXPECT_EQ(command(p::vkSubtract, true), cmLessContrast);
    // The keys every desktop player answers; Ctrl with a letter types its control character.
    const std::tuple<unsigned, bool, unsigned> playerKeys[] = {
        {p::vkSpace, true, cmPlay}, {p::vkHome, true, cmRewind}, {p::vkEnd, true, cmForward},
        {',', false, cmFrameBack},  {'.', false, cmFrameOn},     {0x0F, false, cmOpen},
        {0x13, false, cmSave},      {0x11, false, p::cmExit},
    };
    // The control characters follow the letter's place in the alphabet: O is the 15th letter, so
    // Ctrl+O arrives as 0x0F. They stand in the table as characters, not as virtual keys.
    for (auto [key, virtualKey, id] : playerKeys)
        EXPECT_EQ(command(key, virtualKey), id) << key;
    // A letter without an entry must find nothing, which also shows that the helper does not match
    // too freely.
    EXPECT_EQ(command('x', false), 0u);
    EXPECT_EQ(command(' ', false), 0u) << "Space is taken once, by its key: Play twice would stop again";
}

// A screen reader calls an edit field or a scroll bar by the static text that labels it: every one
// of the program's dialogs has exactly one for each.
TEST(Resources, EveryFieldAndBarOfADialogHasOneLabel)
{
    p::setResourceProvider(&resources::programResources());
    for (const char* base : {"SAVEFRAME", "MOVIEINFO", "MOVIEOPTIONS", "INFO"}) {
        for (const char* language : {"_D", "_E"}) {
            // Four base names with two endings make eight dialogs. A dialog that is missing stops
            // the test here, before its controls are read.
            const p::DialogTemplate* d = p::findDialog(std::string(base) + language);
            ASSERT_NE(d, nullptr);
            for (const p::ControlTemplate& c : d->controls) {
                // Only edit fields and the two kinds of scroll bar need a label from another
                // control, so the rest are passed over.
                if (c.kind != p::ControlKind::edit && c.kind != p::ControlKind::horizontalScrollBar &&
                    c.kind != p::ControlKind::verticalScrollBar)
                    continue;
                // One text may label several controls, so every id in each labelFor list is
                // compared. A match adds one only if the labelling control is a static text. Both
                // 0, an unnamed field, and 2, an ambiguous one, fail the check below.
                int labels = 0;
                for (const p::ControlTemplate& l : d->controls)
                    for (int id : l.labelFor)
                        labels += l.kind == p::ControlKind::text && id == c.id;
                EXPECT_EQ(labels, 1) << d->name << " item " << c.id;
            }
        }
    }
}

TEST(Resources, EveryDialogExistsInBothLanguages)
{
    p::setResourceProvider(&resources::programResources());
    // These dialogs are found by name, with the language as the ending, while the file dialogs
    // below are found by number.
    for (const char* base : {"SAVEFRAME", "MOVIEINFO", "MOVIEOPTIONS", "INFO"}) {
        EXPECT_NE(p::findDialog(std::string(base) + "_D"), nullptr) << base;
        EXPECT_NE(p::findDialog(std::string(base) + "_E"), nullptr) << base;
    }
    // The captions differ in all four, so comparing them also catches two numbers that have been
    // swapped, which a mere check for existence would miss.
    const std::pair<int, const char*> fileDialogs[] = {{openFileDialogGerman, "Datei öffnen"},
                                                       {openFileDialogEnglish, "Open file..."},
                                                       {saveFileDialogGerman, "Datei sichern als..."},
                                                       {saveFileDialogEnglish, "Save file as..."}};
    for (auto [number, caption] : fileDialogs) {
        const p::DialogTemplate* d = p::findDialog(number);
        // Stops before the caption is read through a null pointer.
        ASSERT_NE(d, nullptr) << number;
        EXPECT_EQ(d->caption, caption);
    }
}

} // namespace
} // namespace zentavio
