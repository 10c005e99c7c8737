#pragma once

// The movie options: the recording size (the movie's frame size), the viewing size, the number
// of frames and the recording rate, with the memory a movie of that shape needs.

#include <cstdint>
#include <string_view>

#include "platform/user/Dialog.h"

namespace zentavio {

class MovieOptionsDialog : public platform::Dialog {
public:
    MovieOptionsDialog(platform::Window* parent, std::string_view resourceName, std::uint16_t* recordWidth,
                       std::uint16_t* recordHeight, std::uint16_t* viewWidth, std::uint16_t* viewHeight,
                       std::int16_t* equalValues, std::uint16_t* frameCount, float* frameRate);

    void setupWindow() override;
    void recordWidthChanged(platform::Message& message);
    void recordHeightChanged(platform::Message& message);
    void viewWidthChanged(platform::Message& message);
    void viewHeightChanged(platform::Message& message);
    void equalValuesClicked(platform::Message& message);
    void timerTick(platform::Message& message);
    void accept(platform::Message& message);

    // The memory a movie of frameCount frames of recordWidth x recordHeight bytes takes, in
    // kilobytes of 1000 bytes, rounded up: the low 16 bits of it.
    static std::uint16_t memoryEstimate(std::uint16_t frameCount, std::uint16_t recordWidth, std::uint16_t recordHeight);

    platform::Control* recordWidthBar;
    platform::Control* recordHeightBar;
    platform::Control* viewWidthBar;
    platform::Control* viewHeightBar;
    std::uint16_t recordWidth;
    std::uint16_t recordHeight;
    std::uint16_t viewWidth;
    std::uint16_t viewHeight;
    std::uint16_t frameCount;

private:
    // One of the four size bars ended a move: its value is `step` times its position.
    void sizeChanged(const platform::Control& bar, int step, std::uint16_t& own, int ownText, std::uint16_t& other,
                     platform::Control& otherBar, int otherText);
    // Takes the frame count from its field: a number is kept, an invalid text replaced by the
    // count, an empty field counts as 0.
    void readFrameCount();
    void showEstimate();
    void enableRecordingControls(bool on);

    std::uint16_t* recordWidthOut_;
    std::uint16_t* recordHeightOut_;
    std::uint16_t* viewWidthOut_;
    std::uint16_t* viewHeightOut_;
    std::uint16_t* frameCountOut_;
    std::int16_t* equalValues_;
    float* frameRate_;
};

} // namespace zentavio
