#pragma once

// The multimedia control interface: commands to a waveform-audio device, each with a device id,
// a command number, flags and a parameter block. An interface behind it is installed by whoever
// has a device; without one every command fails as with no driver installed.

#include <cstdint>
#include <string>

namespace zentavio::platform {

class Window;

using MciDeviceId = std::uint16_t;
using MciError = std::uint32_t; // 0 success, otherwise mciErrorBase + n

constexpr MciError mciErrorBase = 256;
constexpr MciError mciErrorCannotLoadDriver = mciErrorBase + 10;

enum MciCommand : unsigned {
    mciOpen = 0x0803,
    mciClose = 0x0804,
    mciPlay = 0x0806,
    mciStop = 0x0808,
    mciPause = 0x0809,
    mciSet = 0x080D,
    mciRecord = 0x080F,
    mciSave = 0x0813,
    mciStatus = 0x0814,
};

enum MciFlags : std::uint32_t {
    mciNotify = 0x00000001,
    mciWait = 0x00000002,
    mciFrom = 0x00000004,
    mciTo = 0x00000008,
    mciSaveFile = 0x00000100,
    mciStatusItem = 0x00000100,
    mciOpenElement = 0x00000200,
    mciSetTimeFormat = 0x00000400,
    mciOpenTypeId = 0x00001000,
    mciOpenType = 0x00002000,
    mciWaveOpenBuffer = 0x00010000,
};

enum : std::uint32_t {
    mciFormatMilliseconds = 0,
    mciStatusLength = 1,
    mciStatusPosition = 2,
    mciDeviceTypeWaveformAudio = 522,
};

// One parameter block serves every command: each reads the fields its flags name.
struct MciParameters {
    Window* callback = nullptr; // the window that gets the notification (mmMciNotify)
    MciDeviceId deviceId = 0;   // set by open
    std::uint32_t deviceType = 0;
    std::string elementName;
    std::string alias;
    std::uint32_t bufferSeconds = 0;
    std::uint32_t timeFormat = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::string fileName;
    std::uint32_t item = 0;
    std::uint32_t returnValue = 0; // set by status
};

class MciInterface {
public:
    virtual ~MciInterface() = default;
    virtual MciError sendCommand(MciDeviceId device, unsigned command, std::uint32_t flags, MciParameters& parameters) = 0;
};

MciError mciSendCommand(MciDeviceId device, unsigned command, std::uint32_t flags, MciParameters& parameters);
void setMciInterface(MciInterface* mci);

} // namespace zentavio::platform
