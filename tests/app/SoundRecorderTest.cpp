/*
 * Checks the MCI commands that SoundRecorder sends to play, record and stop, and the message boxes
 * it shows when one fails. FakeDevice stands in for the wave device: it logs each command and
 * hands back scripted results. The fixture installs it before each test and removes it afterwards.
 * The device id is read through the class and not through an object, so a test that leaves a
 * device open has to stop it before the next sound is tried.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/user/Mci.h"
#include "platform/script/ScriptHost.h"
#include "app/SoundRecorder.h"

namespace zentavio {
namespace {

namespace p = platform;

// A waveform-audio device that logs every command and answers from a script of results.
class FakeDevice : public p::MciInterface {
public:
    struct Call {
        unsigned command;
        std::uint32_t flags;
        p::MciParameters parameters;
    };
    std::vector<Call> calls;
    std::deque<p::MciError> results;

    p::MciError sendCommand(p::MciDeviceId, unsigned command, std::uint32_t flags, p::MciParameters& parameters) override
    {
        // The id is filled in even when a failure is scripted, so a caller must go by the result
        // and not by the id. It is set before the call is logged, so the log holds it too.
        if (command == p::mciOpen)
            parameters.deviceId = 7;
        calls.push_back({command, flags, parameters});
        // Once the script is used up, further commands succeed, so a test only lists results up to
        // its last failure.
        if (results.empty())
            return 0;
        const p::MciError r = results.front();
        results.pop_front();
        return r;
    }
    std::vector<unsigned> commands() const
    {
        std::vector<unsigned> c;
        for (const Call& call : calls)
            c.push_back(call.command);
        return c;
    }
};

// A sound track with its switches on, as only this test makes one.
class SwitchedOn : public SoundRecorder {
public:
    // The base class starts with both switches off, and then its methods send nothing. They are
    // set in the body because a derived class cannot initialise members of its base.
    SwitchedOn(bool record, bool play) : SoundRecorder(nullptr, "tmp.wav")
    {
        recordEnabled_ = record;
        playEnabled_ = play;
    }
};

class SoundSequences : public ::testing::Test {
protected:
    // The members are built before this body runs and destroyed after the destructor's body, so
    // the interface does not point to a device that no longer exists.
    SoundSequences() { p::setMciInterface(&device); }
    ~SoundSequences() override { p::setMciInterface(nullptr); }
    p::ScriptHost host;
    FakeDevice device;
};

TEST_F(SoundSequences, PlayOpensTheFileSetsMillisecondsAndPlaysWithNotice)
{
    SwitchedOn sound(false, true);
    sound.play();
    ASSERT_EQ(device.commands(), (std::vector<unsigned>{p::mciOpen, p::mciSet, p::mciPlay}));
    EXPECT_EQ(device.calls[0].flags, 0x202u);
    EXPECT_EQ(device.calls[0].parameters.elementName, "tmp.wav");
    EXPECT_EQ(device.calls[1].flags, 0x400u);
    EXPECT_EQ(device.calls[1].parameters.timeFormat, p::mciFormatMilliseconds);
    EXPECT_EQ(device.calls[2].flags, p::mciNotify);
    EXPECT_TRUE(sound.playingSound());
    EXPECT_EQ(SoundRecorder::deviceId(), 7);
    sound.stop();
    EXPECT_EQ(device.commands().back(), p::mciClose);
    EXPECT_EQ(SoundRecorder::deviceId(), 0);
    EXPECT_FALSE(sound.playingSound());
}

TEST_F(SoundSequences, RecordOpensANewWaveformForTwoAndAHalfSeconds)
{
    SwitchedOn sound(true, false);
    sound.record();
    // The set has to come before the record, because the device reads from and to in its current
    // time format: 0 to 2500 is two and a half seconds only in milliseconds.
    ASSERT_EQ(device.commands(), (std::vector<unsigned>{p::mciOpen, p::mciSet, p::mciRecord}));
    EXPECT_EQ(device.calls[0].flags, 0x04011202u);
    EXPECT_EQ(device.calls[0].parameters.deviceType, 522u);
    EXPECT_EQ(device.calls[0].parameters.elementName, "");
    EXPECT_EQ(device.calls[0].parameters.bufferSeconds, 30u);
    EXPECT_EQ(device.calls[2].flags, 0x0Du);
    EXPECT_EQ(device.calls[2].parameters.from, 0u);
    EXPECT_EQ(device.calls[2].parameters.to, 2500u);
    EXPECT_TRUE(sound.recordingSound());
}

TEST_F(SoundSequences, PlayWhileRecordingStopsAndSaves)
{
    SwitchedOn sound(true, true);
    sound.record();
    // Clears the log so that it holds only what play() sends.
    device.calls.clear();
    sound.play();
    // The new waveform has no file of its own until it is saved, so the save must come before the
    // close. No open or play follows: this call ends the recording and does not start playback.
    ASSERT_EQ(device.commands(), (std::vector<unsigned>{p::mciStop, p::mciSave, p::mciClose}));
    EXPECT_EQ(device.calls[0].flags, p::mciWait);
    EXPECT_EQ(device.calls[1].flags, 0x102u);
    EXPECT_EQ(device.calls[1].parameters.fileName, "tmp.wav");
    EXPECT_EQ(device.calls[2].flags, p::mciWait);
    EXPECT_FALSE(sound.recordingSound());
    EXPECT_FALSE(sound.playingSound());
}

TEST_F(SoundSequences, FailuresShowTheirBoxes)
{
    struct Case {
        std::deque<p::MciError> results;
        bool record;
        std::string text;
        std::string caption;
        bool deviceOpen;
    };
    // The number in the box is the error less 256: 257 gives #1 and 262 gives #6. A failed open
    // leaves no device, while a failed set leaves it open. When recording, a failed set has its
    // own text and caption.
    const Case cases[] = {
        {{257}, false, "MCI wave device Error #1", "Zentavio", false},
        {{257}, true, "MCI wave device Error #1", "Zentavio", false},
        {{0, 262}, false, "MCI wave device Error #6", "Zentavio", true},
        {{0, 262}, true, "SetTime Error", "Sound Play", true},
    };
    for (const Case& c : cases) {
        SwitchedOn sound(true, true);
        host.boxes.clear();
        device.results = c.results;
        if (c.record)
            sound.record();
        else
            sound.play();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, c.text);
        EXPECT_EQ(host.boxes[0].caption, c.caption);
        EXPECT_EQ(host.boxes[0].flags, p::mbOk);
        EXPECT_EQ(SoundRecorder::deviceId() != 0, c.deviceOpen);
        EXPECT_FALSE(sound.playingSound() || sound.recordingSound());
        EXPECT_EQ(sound.lastError(), c.results.back());
        // Closes the device that the last two cases leave open, so the next pass starts with an id
        // of 0.
        sound.stop();
    }
}

TEST_F(SoundSequences, FailedSaveIsShownAndTheDeviceClosesAnyway)
{
    SwitchedOn sound(true, false);
    sound.record();
    // The stop succeeds and the save fails with 300, which is shown as 300 - 256 = 44. The close
    // that follows finds the script empty and succeeds.
    device.results = {0, 300};
    sound.stop();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "MCI wave device Error #44");
    EXPECT_EQ(device.commands().back(), p::mciClose);
    EXPECT_EQ(SoundRecorder::deviceId(), 0);
}

TEST_F(SoundSequences, StopWithoutDeviceDoesNothing)
{
    SwitchedOn sound(true, true);
    sound.stop();
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(SoundSequences, SwitchedOffDoesNothingAtAll)
{
    {
        SoundRecorder sound(nullptr, "tmp.wav");
        sound.record();
        sound.play();
        sound.pause();
        sound.stop();
    }
    // The block has ended the sound's life by now, so the check covers its destructor as well.
    EXPECT_TRUE(device.calls.empty());
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
} // namespace zentavio
