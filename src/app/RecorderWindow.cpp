/*
 * Builds the recorder window, brings it to its idle start state and takes it down again. The
 * constructor settles the language and menu and binds messages and commands to their handlers;
 * setupWindow then loads the button pictures, finds out the display's pixel layout and fills the
 * colour table for it. That layout decides whether the recorder is usable: colorModeUnsupported,
 * set here, steers the menus and the close query. The small helpers at the end press buttons,
 * dispatch Stop and drop the movie for the command handlers.
 */
#include "app/RecorderWindow.h"

#include "platform/kernel/Profile.h"
#include "platform/user/Resources.h"
#include "app/SoundRecorder.h"
#include "video/ColorTable.h"

namespace zentavio {

using namespace platform;

RecorderWindow::RecorderWindow(Window* parent, const std::string& title, CaptureCard* captureCard)
    : Window(parent, title), card(captureCard)
{
    colorModeUnsupported = 0;
    // "deu" in any letter case, or no entry, means German; every other setting English.
    std::string setting = getProfileString("intl", "sLanguage", "deu", 9);
    // Only A to Z are folded, by adding 32, so "DEU" and "Deu" both compare equal to "deu".
    for (char& c : setting)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    language = setting == "deu" ? Language::german : Language::english;
    // The colour-mode boxes of the set-up come before the texts are loaded, in this language too.
    setInterfaceLanguage(languageCode(language));
    setMenu(loadMenu(resourceName(language, "MAINMENU")));
    bindHandlers();
}

void RecorderWindow::bindHandlers()
{
    bindMessage(wmLButtonDown, &RecorderWindow::buttonClick);
    bindMessage(wmTimer, &RecorderWindow::timerMessage);
    bindNotification(positionBarId, &RecorderWindow::positionBarNotify);
    bindCommand(cmNew, &RecorderWindow::newCommand);
    bindCommand(cmOpen, &RecorderWindow::openCommand);
    bindCommand(cmSave, &RecorderWindow::saveCommand);
    bindCommand(cmSaveAs, &RecorderWindow::saveAsCommand);
    bindCommand(cmExport, &RecorderWindow::exportCommand);
    bindCommand(cmMovieInfo, &RecorderWindow::movieInfoCommand);
    bindCommand(cmDeleteBefore, &RecorderWindow::deleteBeforeCommand);
    bindCommand(cmDeleteAfter, &RecorderWindow::deleteAfterCommand);
    bindCommand(cmRewind, &RecorderWindow::rewindCommand);
    bindCommand(cmForward, &RecorderWindow::forwardCommand);
    bindCommand(cmPlay, &RecorderWindow::playCommand);
    bindCommand(cmStop, &RecorderWindow::stopCommand);
    bindCommand(cmView, &RecorderWindow::viewCommand);
    bindCommand(cmRecord, &RecorderWindow::recordCommand);
    bindCommand(cmMoreContrast, &RecorderWindow::moreContrastCommand);
    bindCommand(cmLessContrast, &RecorderWindow::lessContrastCommand);
    bindCommand(cmSynchronousPlay, &RecorderWindow::synchronousPlayCommand);
    // The four arrows share one handler, which is told the key through wParam. The lambda must
    // capture the number by value, since the loop variable is gone when the command arrives.
    for (unsigned arrow : {cmArrowLeft, cmArrowRight, cmArrowUp, cmArrowDown}) {
        bindCommand(arrow, [this, arrow](Message& m) {
            m.wParam = arrow;
            arrowCommand(m);
        });
    }
    for (unsigned step : {cmFrameBack, cmFrameOn}) {
        bindCommand(step, [this, step](Message& m) {
            m.wParam = step;
            frameStepCommand(m);
        });
    }
    bindCommand(cmMovieOptions, &RecorderWindow::movieOptionsCommand);
    bindCommand(cmGerman, &RecorderWindow::germanCommand);
    bindCommand(cmEnglish, &RecorderWindow::englishCommand);
    bindCommand(cmAbout, &RecorderWindow::aboutCommand);
    bindMessage(wmDropFiles, &RecorderWindow::dropFilesMessage);
    bindMessage(mmMciNotify, [this](Message&) {
        // The sound track asked for this notice, but the window keeps it: the device stays open
        // until the sound track's next stop.
    });
}

void RecorderWindow::setupWindow()
{
    Window::setupWindow();

    static const char* const buttonNames[buttonCount][2] = {{"REW_N", "REW_S"},   {"FF_N", "FF_S"},
                                                            {"PLAY_N", "PLAY_S"}, {"STOP_N", "STOP_S"},
                                                            {"VIEW_N", "VIEW_S"}, {"REC_N", "REC_S"}};
    for (int k = 0; k < buttonCount; ++k) {
        buttons[static_cast<std::size_t>(k)].normal = loadBitmap(buttonNames[k][0]);
        buttons[static_cast<std::size_t>(k)].pressed = loadBitmap(buttonNames[k][1]);
        buttons[static_cast<std::size_t>(k)].isPressed = 0;
    }

    // Must come before the colour table and the view store, which depend on colorMode and
    // displayBits.
    detectColorMode();

    // Allocated before the mode is judged; the second branch below tests the handle, and the
    // destructor frees it in either case.
    colorTableHandle = globalAlloc(memMoveable, colorTableBytes);
    if (colorMode != 16 && colorMode != 15) {
        const char* text = inLanguage(language,
                                      "Bitte starten Sie Zentavio im 64K- oder 32K-Farbmodi erneut.\nDer 256 Farbenmodus wird "
                                      "in einer sp\u00e4teren Version verwirklicht sein.",
                                      "Please restart Zentavio in 64K- or 32K-color mode.\nThe 256 color mode will be "
                                      "supported by future version.");
        messageBox(this, text, applicationName, mbOk);
        colorModeUnsupported = 1;
    } else if (colorTableHandle == 0) {
        // Without its table no frame can be shown: the recorder stays as on an unsupported
        // display, after saying why.
        messageBox(this, loadString(inLanguage(language, 5u, 260u), 63), loadString(inLanguage(language, 1u, 256u), 63),
                   mbOk | mbIconExclamation);
        colorModeUnsupported = 1;
    } else {
        buildColorTable();
    }

    movie.reset();
    // The store gets the depth the display reports, not the layout: with 5-5-5 pixels on a 16-bit
    // display, displayBits is 16 while colorMode is 15.
    viewStore = std::make_unique<FrameStore>(160, 120, 0, static_cast<std::uint16_t>(displayBits), 0);
    // The movie has just been reset, so this is null and paint shows the splash.
    shownStore = movie.get();
    sound = std::make_unique<SoundRecorder>(this, "tmp.wav");
    contrast = 15;
    frameRate = 12.5f;
    playing = 0;
    viewing = 0;
    synchronousPlay = 0;
    // The bar is missing if getWindowClass ran out of memory while making the controls.
    if (positionBar)
        positionBar->setRange(1, 1);

    loadLanguage();
    updateTitle();
    // The busy call first greys everything that depends on a state; the second call then enables
    // what an idle recorder without a movie offers, or greys again if the display is unsupported.
    updateMenuState(1);
    updateMenuState(colorModeUnsupported);
}

void RecorderWindow::detectColorMode()
{
    std::unique_ptr<DeviceContext> dc = getDC();
    const BitmapHandle probe = createCompatibleBitmap(*dc, 1, 1);
    BitmapInfo info;
    getBitmapInfo(probe, info);
    // Both start equal, but only colorMode may drop to 15 below; displayBits keeps the reported
    // depth.
    displayBits = colorMode = static_cast<std::int16_t>(info.bitsPixel);
    // A display that reports 15 bits keeps 5-5-5 without a test; one that reports 16 may hold
    // either layout, which pure green tells apart.
    if (colorMode == 16) {
        std::unique_ptr<DeviceContext> memory = DeviceContext::createCompatible(dc.get());
        const GdiHandle previous = memory->selectObject(probe);
        memory->setPixel(0, 0, rgb(0, 255, 0));
        std::uint16_t pixel = 0;
        getBitmapBits(probe, 2, &pixel);
        // Pure green reads back as 0x07E0 in 5-6-5 and as 0x03E0 in 5-5-5. The wider mask has to
        // be tested first, because 0x07E0 would pass the 0x3E0 test as well.
        if ((pixel & 0x7E0) == 0x7E0) {
            // green has six bits: 5-6-5
        } else if ((pixel & 0x3E0) == 0x3E0) {
            colorMode = 15;
        } else {
            // Neither pattern came back, so the user decides; any answer but No keeps 16.
            const int answer = messageBox(this,
                                          inLanguage(language, "L\u00e4uft Windows im 64K-Farbmodus?",
                                                     "Is Windows running in 64K color mode?"),
                                          inLanguage(language, "Unbekannter Farbmodi", "Unknown color mode"), mbYesNo);
            if (answer == idNo)
                colorMode = 15;
        }
        // The probe has to leave the memory context before it is deleted, as GDI does not delete a
        // bitmap that is still selected.
        memory->selectObject(previous);
    }
    deleteObject(probe);
    releaseDC(std::move(dc));
}

void RecorderWindow::buildColorTable()
{
    // The block is moveable, so its address holds only between lock and unlock. If the lock fails
    // there is nothing to fill or unlock.
    auto* table = static_cast<std::uint16_t*>(globalLock(colorTableHandle));
    if (!table)
        return;
    if (colorMode == 15)
        buildTable555(table);
    else
        buildTable565(table);
    globalUnlock(colorTableHandle);
}

bool RecorderWindow::canClose()
{
    if (!Window::canClose())
        return false;
    // Refuses without a message while a step is running; the movie or live view has to be stopped
    // first.
    if (viewing || playing)
        return false;
    // No movie can be made or opened on such a display, so closing asks nothing.
    if (colorModeUnsupported)
        return true;
    // The second button is the default, so pressing Enter at once answers No and keeps the window
    // open.
    return messageBox(this, messages.quitQuestion, messages.quitCaption, mbYesNo | mbDefaultButton2) == idYes;
}

RecorderWindow::~RecorderWindow()
{
    // What the steps still hold when the run ends without a stop (the close query refuses while
    // playing or viewing, but a session may end any way) goes before the table and the movie.
    playback.release(movie.get());
    liveView.release();

    for (Button& b : buttons) {
        deleteObject(b.pressed);
        deleteObject(b.normal);
    }
    globalFree(colorTableHandle);
    // These resets fix the order: sound, stores, then controls. Left to the members' own
    // destruction, it would be the reverse of their declaration, with the controls first.
    sound.reset();
    viewStore.reset();
    movie.reset();
    counterText.reset();
    positionBar.reset();
}

void RecorderWindow::errorBox(const std::string& text)
{
    messageBox(this, text, messages.errorCaption, mbOk | mbIconExclamation);
}

void RecorderWindow::callStop(Message& message)
{
    // Goes through the command number, so it reaches the same handler as the Stop menu item and
    // button.
    dispatchCommand(cmStop, message);
}

void RecorderWindow::repaintButtons()
{
    invalidateRect(&buttonStrip, false);
    // Paints now instead of waiting for the message loop, so the button changes even if the
    // calling command goes on working.
    updateWindow();
}

void RecorderWindow::pressButton(ButtonIndex button, bool pressed)
{
    buttons[static_cast<std::size_t>(button)].isPressed = pressed ? 1 : 0;
    repaintButtons();
}

void RecorderWindow::deleteMovie()
{
    // shownStore does not own its store and would dangle once the movie is freed. If the live
    // picture is shown, the pointer stays as it is.
    if (shownStore == movie.get())
        shownStore = nullptr;
    movie.reset();
}

void RecorderWindow::initHeader(MovieHeader& movieHeader, const FrameStore* store)
{
    // The qualifier is needed: inside the class the bare name finds this method, which would call
    // itself without end.
    zentavio::initHeader(movieHeader, store);
}

} // namespace zentavio
