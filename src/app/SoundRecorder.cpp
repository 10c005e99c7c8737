/*
 * Drives the waveform-audio device through MCI commands to play a sound file or record a new one
 * into it. Playing and recording share one sequence: open the device, set its time format, then
 * start with a notification to the parent window. The device's notice leads through stop to
 * closeDevice, which saves a recording before closing. The commands share one parameter block,
 * cleared before it is filled for the next, and the static device id is 0 while nothing is open.
 */
#include "app/SoundRecorder.h"

#include <cstdio>

#include "platform/user/Window.h"

namespace zentavio {

using namespace platform;

MciDeviceId SoundRecorder::deviceId_ = 0;

namespace {

// What the waveform-audio device buffers for a new recording, in seconds.
constexpr std::uint32_t recordBufferSeconds = 30;
// A recording ends by itself after this many milliseconds.
constexpr std::uint32_t recordMilliseconds = 2500;
// The old driver's open flag that asks for a new, empty waveform.
constexpr std::uint32_t openNewWaveform = 0x04000000;

} // namespace

// Keeps at most the first 254 characters of the name, so one of 300 loses its last 46.
SoundRecorder::SoundRecorder(Window* parent, const std::string& fileName)
    : parent_(parent), soundFile_(fileName.substr(0, 254))
{
}

SoundRecorder::~SoundRecorder()
{
    closeDevice();
}

bool SoundRecorder::openDevice(std::uint32_t flags)
{
    if (MciError error = mciSendCommand(0, mciOpen, flags, parameters_)) {
        lastError_ = error;
        showMciError(error);
        return false;
    }
    // The open command returns the id in the parameter block, so it must be copied before the next
    // command clears the block.
    deviceId_ = parameters_.deviceId;
    return true;
}

MciError SoundRecorder::setTimeFormat()
{
    parameters_ = {};
    parameters_.timeFormat = mciFormatMilliseconds;
    return mciSendCommand(deviceId_, mciSet, mciSetTimeFormat, parameters_);
}

void SoundRecorder::play()
{
    if (!playEnabled_)
        return;
    if (playingSound_ || recordingSound_) {
        stop();
        return;
    }
    parameters_ = {};
    parameters_.elementName = soundFile_;
    if (!openDevice(mciOpenElement | mciWait))
        return;
    if (MciError error = setTimeFormat()) {
        lastError_ = error;
        showMciError(error);
        return;
    }
    parameters_ = {};
    parameters_.callback = parent_;
    // Without mciWait the command returns while the sound still plays; the notice to the parent
    // window reports the end.
    mciSendCommand(deviceId_, mciPlay, mciNotify, parameters_);
    playingSound_ = true;
}

void SoundRecorder::record()
{
    if (!recordEnabled_)
        return;
    if (playingSound_ || recordingSound_) {
        stop();
        return;
    }
    parameters_ = {};
    parameters_.deviceType = mciDeviceTypeWaveformAudio;
    parameters_.elementName = "";
    parameters_.bufferSeconds = recordBufferSeconds;
    if (!openDevice(mciWait | mciOpenElement | mciOpenTypeId | mciWaveOpenBuffer | openNewWaveform))
        return;
    if (MciError error = setTimeFormat()) {
        lastError_ = error;
        messageBox(parent_, "SetTime Error", "Sound Play", mbOk);
        return;
    }
    parameters_ = {};
    parameters_.callback = parent_;
    // Both ends count in milliseconds only because setTimeFormat ran first.
    parameters_.from = 0;
    parameters_.to = recordMilliseconds;
    mciSendCommand(deviceId_, mciRecord, mciNotify | mciFrom | mciTo, parameters_);
    recordingSound_ = true;
}

void SoundRecorder::pause()
{
    if (switchedOff())
        return;
    parameters_ = {};
    mciSendCommand(deviceId_, mciPause, mciWait, parameters_);
}

void SoundRecorder::stop()
{
    if (deviceId_ != 0)
        closeDevice();
}

void SoundRecorder::closeDevice()
{
    if (switchedOff())
        return;
    parameters_ = {};
    mciSendCommand(deviceId_, mciStop, mciWait, parameters_);
    // The recording exists only in the open device, so it is saved after the stop and before the
    // close. A failed save is reported, but the device is still closed.
    if (recordingSound_) {
        parameters_ = {};
        parameters_.fileName = soundFile_;
        if (MciError error = mciSendCommand(deviceId_, mciSave, mciSaveFile | mciWait, parameters_)) {
            lastError_ = error;
            showMciError(error);
        }
    }
    parameters_ = {};
    mciSendCommand(deviceId_, mciClose, mciWait, parameters_);
    playingSound_ = false;
    recordingSound_ = false;
    deviceId_ = 0;
}

void SoundRecorder::queryLength()
{
    parameters_ = {};
    parameters_.item = mciStatusLength;
    mciSendCommand(deviceId_, mciStatus, mciStatusItem, parameters_);
    soundLength_ = parameters_.returnValue;
    parameters_ = {};
    parameters_.item = mciStatusPosition;
    mciSendCommand(deviceId_, mciStatus, mciStatusItem, parameters_);
}

// Shows the code's distance from mciErrorBase: mciErrorBase + 7 appears as #7.
void SoundRecorder::showMciError(MciError code)
{
    char text[64];
    std::snprintf(text, sizeof text, "MCI wave device Error #%d", static_cast<int>(code) - static_cast<int>(mciErrorBase));
    messageBox(parent_, text, "Zentavio", mbOk);
}

// A notice that arrives once the device is closed finds the id at 0, and stop does nothing.
void SoundRecorder::mciNotified(Message&)
{
    stop();
}

} // namespace zentavio
