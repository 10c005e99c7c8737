// The main menus in German and English, and the accelerator table.

#include "resources/ProgramResources.h"

#include "platform/user/Messages.h"

namespace zentavio::resources {
namespace {

using namespace platform;

MenuItemTemplate item(const char* text, unsigned id, unsigned flags = 0)
{
    return {text, id, flags, {}};
}

MenuItemTemplate separator()
{
    return {"", 0, mfSeparator, {}};
}

MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items)
{
    return {text, 0, mfPopup, std::move(items)};
}

// The texts of one language; the two menus share their shape except for Record.
struct MenuTexts {
    const char *file, *newMovie, *open, *save, *saveAs, *info, *exportBmp, *print, *printerSetup, *exit;
    const char *edit, *cut, *copy, *paste, *deleteBefore, *deleteAfter;
    const char *recorder, *record, *moreContrast, *lessContrast, *options, *synchronous;
    const char *language, *help, *index, *keyboard, *functions, *usingHelp, *about;
};

MenuTemplate mainMenu(const char* name, const MenuTexts& t)
{
    std::vector<MenuItemTemplate> recorder = {
        item("Re&wind\tW", 301), item("&Foreward\tF", 302), item("&Play\tP", 303),
        item("&Stop\tS", 304),   item("&View\tV", 305),
    };
    if (t.record)
        recorder.push_back(item(t.record, 306));
    recorder.insert(recorder.end(), {separator(), item(t.moreContrast, 308), item(t.lessContrast, 309), separator(),
                                     item(t.options, 310), item(t.synchronous, 311)});
    return {name,
            {
                popup(t.file, {item(t.newMovie, 101), item(t.open, 102), item(t.save, 103, mfGrayed),
                               item(t.saveAs, 104, mfGrayed), item(t.info, 109, mfGrayed), separator(),
                               item(t.exportBmp, 108), separator(), item(t.print, 105, mfGrayed),
                               item(t.printerSetup, 107, mfGrayed), separator(), item(t.exit, cmExit)}),
                popup(t.edit, {item(t.cut, 201, mfGrayed), item(t.copy, 202, mfGrayed), item(t.paste, 203, mfGrayed),
                               separator(), item(t.deleteBefore, 210), item(t.deleteAfter, 211)}),
                popup(t.recorder, std::move(recorder)),
                // A caption starting with a backspace puts the popup at the right end of the bar.
                popup(t.language, {item("Deutsch", 401), item("English", 402)}),
                popup(t.help, {item(t.index, 901, mfGrayed), item(t.keyboard, 902, mfGrayed),
                               item(t.functions, 903, mfGrayed), item(t.usingHelp, 905, mfGrayed), separator(),
                               item(t.about, 999)}),
            }};
}

} // namespace

const std::vector<MenuTemplate>& menus()
{
    static const std::vector<MenuTemplate> all = {
        mainMenu("MAINMENU_D",
                 {"&Datei", "&Neu", "Ö&ffnen...", "&Speichern", "Speichern &unter...", "Filminformationen...",
                  "&Exportieren als BMP...", "&Drucken...", "Drucker&installation...", "&Beenden", "&Bearbeiten",
                  "&Ausschneiden\tShift+Entf", "&Kopieren\tShift+Einfg", "&Einfügen\tStrg+Einfg",
                  "Löschen vor aktueller Position", "Löschen nach aktueller Position", "&Recorder", "&Record\tR",
                  "mehr Kontrast\t+", "weniger Kontrast\t-", "Filmoptionen...", "Synchron Play", "\bSpr&ache",
                  "\b&Hilfe", "Inde&x\tF1", "&Tastatur", "&Funktionen", "&Hilfe verwenden", "&Info über..."}),
        // The English Recorder popup has no Record item: in English, recording starts with REC.
        mainMenu("MAINMENU_E",
                 {"&File", "&New", "&Open...", "&Save", "Save &as...", "Movie informations...", "&Export to BMP...",
                  "&Print...", "Printer Se&tup...", "E&xit", "&Edit", "&Cut\tShift+Del", "C&opy\tShift+Ins",
                  "&Paste\tCtrl+Ins", "Delete before position", "Delete after position", "&Recorder", nullptr,
                  "More Contrast\t+", "Less Contrast\t-", "Movie options...", "Synchronous Play", "\bL&anguage",
                  "\b&Help", "Inde&x\tF1", "&Keyboard", "&Functions", "&Using Help", "&About..."}),
    };
    return all;
}

const std::vector<AcceleratorTable>& acceleratorTables()
{
    auto keys = [](char lower, unsigned command) {
        return std::vector<Accelerator>{{static_cast<unsigned>(lower), false, command},
                                        {static_cast<unsigned>(lower - 32), false, command}};
    };
    static const std::vector<AcceleratorTable> all = [&] {
        AcceleratorTable t{"MAINMENU", {}};
        // W rewinds and R records, as the Recorder menu labels them.
        for (auto [key, command] : {std::pair{'p', 303u}, {'w', 301u}, {'f', 302u}, {'s', 304u}, {'v', 305u}, {'r', 306u}}) {
            auto both = keys(key, command);
            t.entries.insert(t.entries.end(), both.begin(), both.end());
        }
        t.entries.insert(t.entries.end(), {{vkLeft, true, 391},
                                           {vkRight, true, 392},
                                           {vkUp, true, 393},
                                           {vkDown, true, 394},
                                           {vkAdd, true, 308},
                                           {vkSubtract, true, 309}});
        return std::vector<AcceleratorTable>{t};
    }();
    return all;
}

} // namespace zentavio::resources
