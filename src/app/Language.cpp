// The two languages: message texts, menu switches and the enabling and greying of menu items.

#include "app/RecorderWindow.h"

namespace zentavio {

using namespace platform;

// Works on the menu attached at the time of the call, so a caller that changes the menu must set
// the new one first; the ticks and greying are then applied to it from the window's flags.
void RecorderWindow::loadLanguage()
{
    messages.load(language);
    setInterfaceLanguage(languageCode(language));
    if (Menu* m = menu()) {
        m->checkItem(cmGerman, language == Language::german ? mfChecked : mfUnchecked);
        m->checkItem(cmEnglish, language == Language::english ? mfChecked : mfUnchecked);
        m->checkItem(cmSynchronousPlay, synchronousPlay ? mfChecked : mfUnchecked);
        if (colorModeUnsupported) {
            for (unsigned id : {cmPlay, cmRecord, cmStop, cmView, cmForward, cmRewind, cmLessContrast, cmMoreContrast,
                                cmSynchronousPlay})
                m->enableItem(id, mfGrayed);
        }
        drawMenuBar();
    }
    // The splash's card text is in the language too.
    invalidateRect(nullptr, false);
}

// The idle branch enables items but greys none, so with no movie loaded the movie's items stay as
// an earlier busy call left them.
void RecorderWindow::updateMenuState(int busy)
{
    Menu* m = menu();
    if (!m)
        return;
    if (busy) {
        // setupWindow passes an unsupported display in as busy, and Exit must stay usable then.
        if (!colorModeUnsupported)
            m->enableItem(cmExit, mfGrayed);
        for (unsigned id : {cmNew, cmOpen, cmSave, cmSaveAs, cmExport, cmMovieOptions, cmMovieInfo, cmDeleteBefore,
                            cmDeleteAfter, cmEnglish, cmGerman, cmAbout})
            m->enableItem(id, mfGrayed);
    } else {
        for (unsigned id : std::initializer_list<unsigned>{cmExit, cmNew, cmOpen, cmEnglish, cmGerman, cmAbout})
            m->enableItem(id, mfEnabled);
        if (movie) {
            if (fileName != unnamedFile)
                m->enableItem(cmSave, mfEnabled);
            for (unsigned id : {cmMovieOptions, cmSaveAs, cmExport, cmMovieInfo, cmDeleteBefore, cmDeleteAfter})
                m->enableItem(id, mfEnabled);
        }
    }
    drawMenuBar();
}

void RecorderWindow::switchMenu(const std::string& menuName)
{
    setMenu(loadMenu(menuName));
    drawMenuBar();
    // The menu bar may now take more or fewer lines: keep the client area 386 pixels high.
    const Rect outer = windowRect();
    // Outer minus client height is what the border, title and menu take now. If a two-line menu
    // leaves 450 outside and 366 inside, that is 84, and the new height is 84 + 386 = 470.
    const int height = outer.height() - clientRect().height() + clientArea.height();
    moveWindow(outer.left, outer.top, outer.width(), height, true);
}

void RecorderWindow::germanCommand(Message&)
{
    // Set first, because both calls below depend on it: the menu name becomes MAINMENU_D, and
    // loadLanguage picks its texts and ticks by it.
    language = Language::german;
    switchMenu(resourceName(language, "MAINMENU"));
    loadLanguage();
}

void RecorderWindow::englishCommand(Message&)
{
    language = Language::english;
    switchMenu(resourceName(language, "MAINMENU"));
    loadLanguage();
}

} // namespace zentavio
