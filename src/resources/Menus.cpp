// The main menus in German and English, and the accelerator table.

#include "resources/ProgramResources.h"

#include "platform/user/Messages.h"
#include "resources/Ids.h"

namespace zentavio::resources {
namespace {

using namespace platform;

// The key name after a tab, as in "&Play\tP", is caption text only; the key itself works through
// its own entry in acceleratorTables(), so the two have to be changed together. The empty list at
// the end means the entry opens no popup.
MenuItemTemplate item(const char* text, unsigned id, unsigned flags = 0)
{
    return {text, id, flags, {}};
}

// Told apart by mfSeparator: it has no caption, and its id of 0 matches no Command value.
MenuItemTemplate separator()
{
    return {"", 0, mfSeparator, {}};
}

// Takes its items by value and moves them on, so the list mainMenu() builds step by step goes in
// without a copy. The id stays 0 because opening a popup sends no command.
MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items)
{
    return {text, 0, mfPopup, std::move(items)};
}

// The texts of one language; the two menus share their shape except for Record.
struct MenuTexts {
    // menus() fills these fields by position, and all have the same type, so the compiler accepts
    // two swapped captions. A new caption goes at the same place here and in both lists; one put
    // in here alone shifts every later text by one.
    const char *file, *newMovie, *open, *save, *saveAs, *info, *exportBmp, *print, *printerSetup, *exit;
    const char *edit, *cut, *copy, *paste, *deleteBefore, *deleteAfter;
    // A null record leaves that item out of the popup; mainMenu() tests no other caption for null.
    const char *recorder, *record, *moreContrast, *lessContrast, *options, *synchronous;
    const char *language, *help, *index, *keyboard, *functions, *usingHelp, *about;
};

MenuTemplate mainMenu(const char* name, const MenuTexts& t)
{
    std::vector<MenuItemTemplate> recorder = {
        item("Re&wind\tW", cmRewind), item("&Foreward\tF", cmForward), item("&Play\tP", cmPlay),
        item("&Stop\tS", cmStop),     item("&View\tV", cmView),
    };
    // Without Record the later items move up one place: cmMoreContrast is at index 7 in the German
    // popup and at 6 in the English one. Code that needs an item of this popup in either language
    // should go by its command id.
    if (t.record)
        recorder.push_back(item(t.record, cmRecord));
    recorder.insert(recorder.end(),
                    {separator(), item(t.moreContrast, cmMoreContrast), item(t.lessContrast, cmLessContrast),
                     separator(), item(t.options, cmMovieOptions), item(t.synchronous, cmSynchronousPlay)});
    return {name,
            {
                popup(t.file, {item(t.newMovie, cmNew), item(t.open, cmOpen), item(t.save, cmSave, mfGrayed),
                               item(t.saveAs, cmSaveAs, mfGrayed), item(t.info, cmMovieInfo, mfGrayed), separator(),
                               item(t.exportBmp, cmExport), separator(), item(t.print, cmPrint, mfGrayed),
                               item(t.printerSetup, cmPrinterSetup, mfGrayed), separator(), item(t.exit, cmExit)}),
                popup(t.edit, {item(t.cut, cmCut, mfGrayed), item(t.copy, cmCopy, mfGrayed),
                               item(t.paste, cmPaste, mfGrayed), separator(), item(t.deleteBefore, cmDeleteBefore),
                               item(t.deleteAfter, cmDeleteAfter)}),
                popup(t.recorder, std::move(recorder)),
                // A caption starting with a backspace puts the popup at the right end of the bar.
                popup(t.language, {item("Deutsch", cmGerman), item("English", cmEnglish)}),
                popup(t.help, {item(t.index, cmHelpIndex, mfGrayed), item(t.keyboard, cmHelpKeyboard, mfGrayed),
                               item(t.functions, cmHelpFunctions, mfGrayed), item(t.usingHelp, cmHelpUsing, mfGrayed),
                               separator(), item(t.about, cmAbout)}),
            }};
}

// The character that Ctrl with a letter types.
constexpr unsigned controlKey(char upper)
{
    // Capitals follow '@' (0x40) in ASCII, so 'Q' (0x51) gives 0x11. The argument has to be a
    // capital: 'q' (0x71) would come out as 0x31, the digit 1.
    return static_cast<unsigned>(upper - '@');
}

} // namespace

// Built on the first call and kept until the program ends, so the pointers that the resource
// provider hands out into this list stay valid.
const std::vector<MenuTemplate>& menus()
{
    static const std::vector<MenuTemplate> all = {
        mainMenu("MAINMENU_D",
                 {"&Datei", "&Neu", "Ö&ffnen...\tStrg+O", "&Speichern\tStrg+S", "Speichern &unter...",
                  "Filminformationen...", "&Exportieren als BMP...", "&Drucken...", "Drucker&installation...",
                  "&Beenden\tStrg+Q", "&Bearbeiten",
                  "&Ausschneiden\tShift+Entf", "&Kopieren\tShift+Einfg", "&Einfügen\tStrg+Einfg",
                  "Löschen vor aktueller Position", "Löschen nach aktueller Position", "&Recorder", "&Record\tR",
                  "mehr Kontrast\t+", "weniger Kontrast\t-", "Filmoptionen...", "Synchron Play", "\bSpr&ache",
                  "\b&Hilfe", "Inde&x\tF1", "&Tastatur", "&Funktionen", "&Hilfe verwenden", "&Info über..."}),
        // The English Recorder popup has no Record item: in English, recording starts with REC.
        mainMenu("MAINMENU_E",
                 {"&File", "&New", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &as...", "Movie informations...",
                  "&Export to BMP...", "&Print...", "Printer Se&tup...", "E&xit\tCtrl+Q", "&Edit", "&Cut\tShift+Del", "C&opy\tShift+Ins",
                  "&Paste\tCtrl+Ins", "Delete before position", "Delete after position", "&Recorder", nullptr,
                  "More Contrast\t+", "Less Contrast\t-", "Movie options...", "Synchronous Play", "\bL&anguage",
                  "\b&Help", "Inde&x\tF1", "&Keyboard", "&Functions", "&Using Help", "&About..."}),
    };
    return all;
}

// One table serves both languages, so its name lacks the _D or _E of the menus.
const std::vector<AcceleratorTable>& acceleratorTables()
{
    // A character entry matches one letter case only, so each letter gets two: 'p' (112) and 'P'
    // (80), 32 apart in ASCII. The false marks the code as a character; with true it is a virtual
    // key.
    auto keys = [](char lower, unsigned command) {
        return std::vector<Accelerator>{{static_cast<unsigned>(lower), false, command},
                                        {static_cast<unsigned>(lower - 32), false, command}};
    };
    static const std::vector<AcceleratorTable> all = [&] {
        AcceleratorTable t{"MAINMENU", {}};
        // W rewinds and R records, as the Recorder menu labels them.
        for (auto [key, command] : {std::pair{'p', cmPlay}, {'w', cmRewind}, {'f', cmForward}, {'s', cmStop},
                                    {'v', cmView}, {'r', cmRecord}}) {
            auto both = keys(key, command);
            t.entries.insert(t.entries.end(), both.begin(), both.end());
        }
        t.entries.insert(t.entries.end(), {{vkLeft, true, cmArrowLeft},
                                           {vkRight, true, cmArrowRight},
                                           {vkUp, true, cmArrowUp},
                                           {vkDown, true, cmArrowDown},
                                           {vkAdd, true, cmMoreContrast},
                                           {vkSubtract, true, cmLessContrast}});
        // The keys every desktop player answers. Space is Play, which stops what plays or runs;
        // Ctrl with a letter types its control character (Ctrl+O is 0x0F).
        t.entries.insert(t.entries.end(), {{vkSpace, true, cmPlay},
                                           {vkHome, true, cmRewind},
                                           {vkEnd, true, cmForward},
                                           {',', false, cmFrameBack},
                                           {'.', false, cmFrameOn},
                                           {controlKey('O'), false, cmOpen},
                                           {controlKey('S'), false, cmSave},
                                           {controlKey('Q'), false, cmExit}});
        // The table now has 26 entries: 12 for the six letters, 6 for arrows and contrast, and 8
        // from the last group.
        return std::vector<AcceleratorTable>{t};
    }();
    return all;
}

} // namespace zentavio::resources
