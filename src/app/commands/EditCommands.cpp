// Commands that change the movie or the capture settings in place: cutting away the frames
// before or after the position, contrast, the capture window's place, and synchronous play.

#include <algorithm>

#include "app/RecorderWindow.h"

namespace zentavio {

using namespace platform;

void RecorderWindow::headerFromMovie()
{
    header.frameCount = movie->frameCount();
    header.movieLength = movie->length();
    header.dataLength = static_cast<std::uint32_t>(movie->dataSize());
}

void RecorderWindow::cutMovie(std::uint16_t first, std::uint16_t count)
{
    // Cuts are for a recorder at rest; one still winding down lets go of the frames first.
    if (!movie || playing || viewing)
        return;
    releaseSteps();
    setCursor(standardCursor(StandardCursor::wait));
    movie->cut(first, count);
    headerFromMovie();
    setCursor(standardCursor(StandardCursor::arrow));
    // The thumb goes to the frame the counter names: a range that still holds the old place
    // would leave it there, and the next click on an arrow would go on from that frame.
    if (positionBar) {
        positionBar->setRange(1, movie->frameCount());
        positionBar->setPosition(movie->position());
    }
    updateCounter();
    updateTitle();
    invalidateRect(nullptr, false);
}

void RecorderWindow::deleteBeforeCommand(Message&)
{
    if (movie)
        cutMovie(1, static_cast<std::uint16_t>(movie->position() - 1));
}

void RecorderWindow::deleteAfterCommand(Message&)
{
    if (movie)
        cutMovie(static_cast<std::uint16_t>(movie->position() + 1), 65535);
}

void RecorderWindow::moreContrastCommand(Message&)
{
    contrast = static_cast<std::uint8_t>(std::min(contrast + 1, 31));
}

void RecorderWindow::lessContrastCommand(Message&)
{
    contrast = static_cast<std::uint8_t>(std::max(contrast - 1, 0));
}

void RecorderWindow::synchronousPlayCommand(Message&)
{
    synchronousPlay = synchronousPlay ? 0 : 1;
    if (Menu* m = menu()) {
        m->checkItem(cmSynchronousPlay, synchronousPlay ? mfChecked : mfUnchecked);
        drawMenuBar();
    }
}

void RecorderWindow::arrowCommand(Message& message)
{
    if (!shownStore)
        return;
    const unsigned command = static_cast<unsigned>(message.wParam & 0xFFFF);
    // Steps of 4 pixels or lines, never below 0; the store clamps the other end to the card's picture.
    auto back = [](std::uint16_t origin) { return static_cast<std::uint16_t>(origin <= 4 ? 0 : origin - 4); };
    const bool panningLive = shownStore == viewStore.get() && movie;
    switch (command) {
    case cmArrowLeft:
        shownStore->setOriginX(back(shownStore->originX()));
        break;
    case cmArrowRight:
        shownStore->setOriginX(static_cast<std::uint16_t>(shownStore->originX() + 4));
        break;
    case cmArrowUp:
        shownStore->setOriginY(back(shownStore->originY()));
        break;
    case cmArrowDown:
        shownStore->setOriginY(static_cast<std::uint16_t>(shownStore->originY() + 4));
        break;
    default:
        return;
    }
    // While the live picture is shown, the movie's capture window follows it.
    if (panningLive) {
        if (command == cmArrowLeft || command == cmArrowRight)
            movie->setOriginX(viewStore->originX());
        else
            movie->setOriginY(viewStore->originY());
    }
}

} // namespace zentavio
