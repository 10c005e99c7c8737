#pragma once

// The movie's sound track: a wave file of its own ("tmp.wav" in the current directory) recorded
// and played through the waveform-audio device beside the pictures. Its record and play switches
// are off and nothing in the program turns them on, so every call returns at once: no device is
// opened, no box is shown and no sound file is touched.

#include <cstdint>
#include <string>

#include "platform/user/Mci.h"
#include "platform/user/Messages.h"

namespace zentavio {

namespace platform {
class Window;
}

class SoundRecorder {
public:
    SoundRecorder(platform::Window* parent, const std::string& fileName);
    virtual ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // Playing starts the sound file from its beginning; called while recording or playing, play
    // and record stop instead.
    virtual void play();
    virtual void record();
    virtual void pause();
    virtual void stop();
    virtual void queryLength();
    virtual void showMciError(platform::MciError code);
    // The device's notice that playing or recording has ended.
    void mciNotified(platform::Message& message);

    const std::string& soundFile() const { return soundFile_; }
    bool recordingSound() const { return recordingSound_; }
    bool playingSound() const { return playingSound_; }
    platform::MciError lastError() const { return lastError_; }
    std::uint32_t soundLength() const { return soundLength_; }
    static platform::MciDeviceId deviceId() { return deviceId_; }

protected:
    // The switches; only a recorder made for testing the device sequences turns them on.
    bool recordEnabled_ = false;
    bool playEnabled_ = false;

private:
    void closeDevice();
    bool switchedOff() const { return !recordEnabled_ && !playEnabled_; }
    // Opens the device with the parameters made ready; false after showing why it failed.
    bool openDevice(std::uint32_t flags);
    platform::MciError setTimeFormat();

    platform::Window* parent_;
    std::string soundFile_;
    bool recordingSound_ = false;
    bool playingSound_ = false;
    platform::MciError lastError_ = 0;
    std::uint32_t soundLength_ = 0;
    platform::MciParameters parameters_;
    static platform::MciDeviceId deviceId_;
};

} // namespace zentavio
