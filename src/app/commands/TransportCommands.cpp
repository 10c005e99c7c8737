// The tape-deck commands and the timer that drives playback and the live view. Play and View only
// set a flag and start timer 1; Stop only clears flags, and the steps release what they hold on
// the following timer messages, after which the timer is killed.

#include "app/RecorderWindow.h"

namespace zentavio {

using namespace platform;

namespace {

constexpr unsigned recorderTimer = 1;

} // namespace

void RecorderWindow::windTo(ButtonIndex button, bool toEnd, Message& message)
{
    if (colorModeUnsupported)
        return;
    pressButton(button, true);
    if (playing) {
        callStop(message);
    } else if (movie) {
        // The last frame, however many the movie has (more than 32767 are possible).
        movie->setPosition(toEnd ? movie->frameCount() : 1);
        // A playback still winding down that Play takes up again goes on from here in time too.
        anchorPlaybackClock();
        showFrame(nullptr);
    }
    pressButton(button, false);
}

void RecorderWindow::rewindCommand(Message& message)
{
    windTo(buttonRew, false, message);
}

void RecorderWindow::forwardCommand(Message& message)
{
    windTo(buttonFf, true, message);
}

void RecorderWindow::playCommand(Message& message)
{
    if (colorModeUnsupported)
        return;
    if (playing || viewing || !movie) {
        callStop(message);
        return;
    }
    if (!setTimer(recorderTimer, 0))
        errorBox(messages.noTimer);
    playing = 1;
    pressButton(buttonPlay, true);
}

void RecorderWindow::stopCommand(Message&)
{
    if (colorModeUnsupported)
        return;
    pressButton(buttonStop, true);
    playing = 0;
    viewing = 0;
    buttons[buttonStop].isPressed = 0;
    buttons[buttonPlay].isPressed = 0;
    buttons[buttonView].isPressed = 0;
    repaintButtons();
}

void RecorderWindow::viewCommand(Message& message)
{
    if (colorModeUnsupported)
        return;
    pressButton(buttonView, true);
    if (viewing || playing || !viewStore) {
        callStop(message);
        return;
    }
    if (!setTimer(recorderTimer, 0))
        errorBox(messages.noTimer);
    viewing = 1;
    pressButton(buttonView, true);
}

void RecorderWindow::timerMessage(Message&)
{
    const int playBusy = playStep();
    const int viewBusy = viewStep();
    if (playBusy || viewBusy) {
        updateMenuState(1);
    } else {
        killTimer(recorderTimer);
        updateMenuState(0);
    }
}

void RecorderWindow::positionBarNotify(Message&)
{
    if (!movie || !positionBar)
        return;
    // Compared without sign: a movie may have up to 65535 frames.
    int p = positionBar->position();
    if (p > static_cast<int>(movie->frameCount()))
        p = movie->frameCount();
    movie->setPosition(static_cast<std::uint16_t>(p));
    // A running playback goes on from the chosen frame, in time too.
    anchorPlaybackClock();
    showFrame(nullptr);
}

void RecorderWindow::frameStepCommand(Message& message)
{
    if (!positionBar)
        return;
    // The bar moves itself and tells the window that the action ended, as after a click on an
    // arrow: whatever the bar's arrows do in this state, the key does.
    positionBar->userScroll(message.wParam == cmFrameBack ? sbLineUp : sbLineDown);
    positionBar->userScroll(sbEndScroll);
}

} // namespace zentavio
