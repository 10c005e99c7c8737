/*
 * Edits working copies of the sizes and the frame count, and hands them to the caller's variables
 * only in accept, so leaving without OK changes nothing there. The size bars report their moves
 * through notifications that end in sizeChanged, while the frame count is read from its field on
 * each timer tick. Both paths refresh the memory estimate. The equal values box and the rate
 * buttons keep their state in the controls themselves until accept reads them.
 */
#include "app/dialogs/MovieOptionsDialog.h"
#include "resources/Ids.h"

#include <cmath>
#include <cstring>

namespace zentavio {

using namespace platform;
using namespace movieOptions;

namespace {

constexpr unsigned pollTimer = 1;

// The six rates, in the order of their buttons rate25Button to rate1Button.
constexpr float rates[6] = {25.0f, 12.5f, 25.0f / 3.0f, 6.25f, 3.0f, 1.0f};

} // namespace

// The size and count pointers are read here and written in accept, so what they point to must live
// as long as the dialog.
MovieOptionsDialog::MovieOptionsDialog(Window* parent, std::string_view resourceName, std::uint16_t* recordWidthIn,
                                       std::uint16_t* recordHeightIn, std::uint16_t* viewWidthIn,
                                       std::uint16_t* viewHeightIn, std::int16_t* equalValues,
                                       std::uint16_t* frameCountIn, float* frameRate)
    : Dialog(parent, resourceName), recordWidthBar(item(recordWidthBarId)), recordHeightBar(item(recordHeightBarId)),
      viewWidthBar(item(viewWidthBarId)), viewHeightBar(item(viewHeightBarId)), recordWidth(*recordWidthIn),
      recordHeight(*recordHeightIn), viewWidth(*viewWidthIn), viewHeight(*viewHeightIn), frameCount(*frameCountIn),
      recordWidthOut_(recordWidthIn), recordHeightOut_(recordHeightIn), viewWidthOut_(viewWidthIn),
      viewHeightOut_(viewHeightIn), frameCountOut_(frameCountIn), equalValues_(equalValues), frameRate_(frameRate)
{
    bindNotification(recordWidthBarId, &MovieOptionsDialog::recordWidthChanged);
    bindNotification(recordHeightBarId, &MovieOptionsDialog::recordHeightChanged);
    bindNotification(viewWidthBarId, &MovieOptionsDialog::viewWidthChanged);
    bindNotification(viewHeightBarId, &MovieOptionsDialog::viewHeightChanged);
    bindNotification(equalValuesBox, &MovieOptionsDialog::equalValuesClicked);
    bindNotification(idOk, &MovieOptionsDialog::accept);
    bindMessage(wmTimer, &MovieOptionsDialog::timerTick);
}

std::uint16_t MovieOptionsDialog::memoryEstimate(std::uint16_t frames, std::uint16_t width, std::uint16_t height)
{
    // Widening the first factor makes the whole product unsigned 32-bit arithmetic. 100 frames of
    // 384 x 288 give 11059200 bytes, 11059.2 after the division, and 11060 as the result.
    const std::uint32_t bytes = std::uint32_t{frames} * width * height;
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::ceil(bytes / 1000.0)));
}

void MovieOptionsDialog::showEstimate()
{
    setItemUnsigned(estimateText, memoryEstimate(frameCount, recordWidth, recordHeight));
}

// Without frames there is no movie to give a size to, so these controls go off; the viewing bars
// stay usable.
void MovieOptionsDialog::enableRecordingControls(bool on)
{
    enableItem(recordWidthBarId, on);
    enableItem(recordHeightBarId, on);
    enableItem(equalValuesBox, on);
}

void MovieOptionsDialog::setupWindow()
{
    Dialog::setupWindow();
    setItemUnsigned(recordWidthText, recordWidth);
    setItemUnsigned(recordHeightText, recordHeight);
    setItemUnsigned(viewWidthText, viewWidth);
    setItemUnsigned(viewHeightText, viewHeight);
    // Widths go in steps of 8 pixels, heights in steps of 1.
    recordWidthBar->setRange(1, 48);
    // Position 48 stands for 384 pixels, the full width of the card's picture, as 288 is its full
    // height.
    viewWidthBar->setRange(1, 48);
    recordHeightBar->setRange(8, 288);
    viewHeightBar->setRange(8, 288);
    // The division drops a remainder: a width of 100 gives position 12, which stands for 96, while
    // the text still shows 100.
    recordWidthBar->setPosition(recordWidth / 8);
    recordHeightBar->setPosition(recordHeight);
    viewWidthBar->setPosition(viewWidth / 8);
    viewHeightBar->setPosition(viewHeight);
    if (frameCount == 0)
        enableRecordingControls(false);
    setItemUnsigned(frameCountField, frameCount);
    showEstimate();
    checkButton(equalValuesBox, *equalValues_ != 0);
    for (int id = rate25Button; id < rate25Button + 6; ++id)
        checkButton(id, false);
    // Whole numbers are enough to tell the rates apart: 12.5 becomes 12 and 8.33 becomes 8. A rate
    // that matches none, 0 included, selects the button for 1 frame a second.
    const int whole = static_cast<int>(*frameRate_);
    const int button = whole == 25  ? rate25Button
                       : whole == 12 ? rate12_5Button
                       : whole == 8  ? rate8_33Button
                       : whole == 6  ? rate6_25Button
                       : whole == 3  ? rate3Button
                                     : rate1Button;
    checkButton(button, true);
    setTimer(pollTimer, 100);
}

// `own` and `other` refer to the working copies, so the order of the arguments decides who
// follows: a recording bar passes the viewing size as `other`, a viewing bar the reverse.
void MovieOptionsDialog::sizeChanged(const Control& bar, int step, std::uint16_t& own, int ownText,
                                     std::uint16_t& other, Control& otherBar, int otherText)
{
    own = static_cast<std::uint16_t>(step * bar.position());
    setItemUnsigned(ownText, own);
    // With "equal values" the other group follows, unless it has no size yet.
    if (isButtonChecked(equalValuesBox) && other != 0) {
        other = own;
        otherBar.setPosition(other / step);
        setItemUnsigned(otherText, other);
    }
    // Needed after a viewing bar's move too, as that may have changed the recording size.
    showEstimate();
}

void MovieOptionsDialog::recordWidthChanged(Message&)
{
    sizeChanged(*recordWidthBar, 8, recordWidth, recordWidthText, viewWidth, *viewWidthBar, viewWidthText);
}

void MovieOptionsDialog::recordHeightChanged(Message&)
{
    sizeChanged(*recordHeightBar, 1, recordHeight, recordHeightText, viewHeight, *viewHeightBar, viewHeightText);
}

void MovieOptionsDialog::viewWidthChanged(Message&)
{
    sizeChanged(*viewWidthBar, 8, viewWidth, viewWidthText, recordWidth, *recordWidthBar, recordWidthText);
}

void MovieOptionsDialog::viewHeightChanged(Message&)
{
    sizeChanged(*viewHeightBar, 1, viewHeight, viewHeightText, recordHeight, *recordHeightBar, recordHeightText);
}

void MovieOptionsDialog::equalValuesClicked(Message&)
{
    // The viewing size wins when the box is switched on. Unlike a bar's move, this also fills a
    // recording size that is still 0, so that later moves carry it along. Switching the box off
    // leaves both sizes as they are.
    if (isButtonChecked(equalValuesBox)) {
        recordWidth = viewWidth;
        recordWidthBar->setPosition(recordWidth / 8);
        setItemUnsigned(recordWidthText, recordWidth);
        recordHeight = viewHeight;
        recordHeightBar->setPosition(recordHeight);
        setItemUnsigned(recordHeightText, recordHeight);
    }
    showEstimate();
}

void MovieOptionsDialog::timerTick(Message&)
{
    readFrameCount();
}

void MovieOptionsDialog::readFrameCount()
{
    // The frame count is polled, not followed by change notices.
    if (const std::optional<unsigned> n = itemUnsigned16(frameCountField)) {
        if (*n == frameCount)
            return;
        frameCount = static_cast<std::uint16_t>(*n);
        showEstimate();
        enableRecordingControls(frameCount != 0);
        return;
    }
    // The last good count replaces an invalid text, but an empty field is left alone, so that the
    // user can clear it and type a new number.
    const std::string text = itemText(frameCountField).substr(0, 9);
    if (!text.empty())
        setItemUnsigned(frameCountField, frameCount);
    else
        frameCount = 0;
}

void MovieOptionsDialog::accept(Message&)
{
    // A count typed since the last poll counts too: OK may come before the next tick.
    readFrameCount();
    *recordWidthOut_ = recordWidth;
    *recordHeightOut_ = recordHeight;
    *viewWidthOut_ = viewWidth;
    *viewHeightOut_ = viewHeight;
    *frameCountOut_ = frameCount;
    *equalValues_ = isButtonChecked(equalValuesBox) ? 1 : 0;
    // Button ids must run in the order of `rates`, as k indexes both. The exact rate is stored,
    // 25/3 for the third button; with no button checked the caller's rate stays.
    for (int k = 0; k < 6; ++k) {
        if (isButtonChecked(rate25Button + k)) {
            *frameRate_ = rates[k];
            break;
        }
    }
    endDialog(idOk);
}

} // namespace zentavio
