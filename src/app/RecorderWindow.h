#pragma once

// The recorder's one main window and the single owner of all recorder state for the whole run:
// the movie and the live picture's store, the movie's header and file name, the colour table, the
// sound track, the transport flags, the six buttons and the two child controls. Every command
// arrives here and is dispatched by number to its handler; the handlers live in app/commands/,
// beside the window's face, its languages and its side of the engines in app/.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Language.h"
#include "app/MessageTable.h"
#include "engine/LiveViewEngine.h"
#include "engine/PlaybackEngine.h"
#include "movie/FlmFile.h"
#include "movie/FrameStore.h"
#include "movie/MovieHeader.h"
#include "platform/user/Control.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Memory.h"
#include "platform/user/Window.h"
#include "resources/Ids.h"

namespace zentavio {

class CaptureCard;
class FlmWriter;
class SoundRecorder;

// The six transport buttons, left to right.
enum ButtonIndex : int { buttonRew, buttonFf, buttonPlay, buttonStop, buttonView, buttonRec, buttonCount };

// Window rectangles of the 426 x 386 client area.
inline constexpr platform::Rect clientArea{0, 0, 426, 386};
inline constexpr platform::Rect pictureArea{8, 8, 418, 318};
inline constexpr platform::Rect counterStrip{8, 318, 418, 345};
inline constexpr platform::Rect buttonStrip{14, 345, 412, 379};

// How many further frame-sync edges a recording waits for after each grab, from the chosen rate
// and the ticks the two warm-up grabs took.
int recordingSkipCount(float frameRate, std::int32_t warmUpTicks);

class RecorderWindow : public platform::Window {
public:
    static constexpr const char* applicationName = "Zentavio";
    static constexpr const char* unnamedFile = "NONAME.FLM";

    // `card` is the capture card the program grabs from; it outlives the window.
    RecorderWindow(platform::Window* parent, const std::string& title, CaptureCard* card);
    ~RecorderWindow() override;

    // Framework hooks.
    void getWindowClass(platform::WindowClass& windowClass) override;
    void setupWindow() override;
    void paint(platform::DeviceContext& dc, const platform::PaintInfo& info) override;
    bool canClose() override;

    // The window's own operations, in their order.
    virtual void loadLanguage();
    virtual void updateMenuState(int busy);
    virtual void updateTitle();
    virtual void updateCounter();
    virtual void switchMenu(const std::string& menuName);
    virtual std::unique_ptr<FlmWriter> createMovieFile(const std::string& path, MovieHeader& header);
    virtual int writeFrames(const std::string& path, FlmWriter& file, FrameStore& store, std::uint16_t first,
                            std::uint16_t count);
    virtual int viewStep();
    virtual int playStep();
    virtual int askSaveName(std::string& path);
    virtual int askOpenName(std::string& path);
    virtual int exportFrame(const std::string& path);
    virtual void showFrame(const std::uint8_t* frame);
    virtual void initHeader(MovieHeader& header, const FrameStore* store);

    // Message and command handlers.
    void buttonClick(platform::Message& message);
    void timerMessage(platform::Message& message);
    void positionBarNotify(platform::Message& message);
    // The keys "," and ".": the position bar one frame back or on, as its arrows move it.
    void frameStepCommand(platform::Message& message);
    void newCommand(platform::Message& message);
    void openCommand(platform::Message& message);
    void saveCommand(platform::Message& message);
    void saveAsCommand(platform::Message& message);
    void exportCommand(platform::Message& message);
    void movieInfoCommand(platform::Message& message);
    void deleteBeforeCommand(platform::Message& message);
    void deleteAfterCommand(platform::Message& message);
    void rewindCommand(platform::Message& message);
    void forwardCommand(platform::Message& message);
    void playCommand(platform::Message& message);
    void stopCommand(platform::Message& message);
    void viewCommand(platform::Message& message);
    void recordCommand(platform::Message& message);
    void moreContrastCommand(platform::Message& message);
    void lessContrastCommand(platform::Message& message);
    void synchronousPlayCommand(platform::Message& message);
    void arrowCommand(platform::Message& message);
    void movieOptionsCommand(platform::Message& message);
    void germanCommand(platform::Message& message);
    void englishCommand(platform::Message& message);
    void aboutCommand(platform::Message& message);
    // Files dropped on the window: the first movie among them opens as Open opens it.
    void dropFilesMessage(platform::Message& message);

    // Open's steps from the file on: what a file named on the command line goes through too.
    // `failed`, when given, hears why the movie cannot be opened (in English) before the
    // message box says so.
    void openMovieFile(const std::string& path, const std::function<void(const std::string& why)>& failed = nullptr);
    // Draws the raised and sunken frame around the rectangle x, y, w x h, d pixels wide.
    void drawFrame3D(platform::DeviceContext& dc, int x, int y, int w, int h, int d, int s);
    // Where a frame of w x h is shown, centred in the picture area.
    static platform::Rect pictureRect(int w, int h);

    // Makes `store` the current movie under `name` with `movieHeader` as its header, as Open
    // leaves a movie it has read: the steps let go of the old movie, which goes, and the bar, the
    // picture, the title and the menus show the new one.
    void adoptMovie(std::unique_ptr<FrameStore> store, const std::string& name, const MovieHeader& movieHeader);

    // What the window holds, for its backends and its tests to look at; only the window's own
    // commands change it.
    Language currentLanguage() const { return language; }
    const MovieHeader& movieHeader() const { return header; }
    const std::string& movieFileName() const { return fileName; }
    FrameStore* currentMovie() const { return movie.get(); }
    FrameStore* liveStore() const { return viewStore.get(); }
    const FrameStore* storeShown() const { return shownStore; }
    SoundRecorder* soundTrack() const { return sound.get(); }
    int cardContrast() const { return contrast; }
    float recordingRate() const { return frameRate; }
    platform::MemoryHandle colorTable() const { return colorTableHandle; }
    int displayDepth() const { return displayBits; }
    int colorLayout() const { return colorMode; }
    bool refusesColorMode() const { return colorModeUnsupported != 0; }
    bool isPlaying() const { return playing != 0; }
    bool isViewing() const { return viewing != 0; }
    bool playsSynchronously() const { return synchronousPlay != 0; }
    bool buttonPressed(ButtonIndex button) const { return buttons[static_cast<std::size_t>(button)].isPressed != 0; }
    platform::Control* positionBarControl() const { return positionBar.get(); }
    platform::Control* counterControl() const { return counterText.get(); }
    const MessageTable& messageTexts() const { return messages; }
    // The choices the dialogs keep from one use to the next.
    bool keepsValuesEqual() const { return equalValues != 0; }
    bool exportsAllFrames() const { return saveAllFrames != 0; }
    bool exportsDib() const { return saveAsDib != 0; }

    // The steps of playback and the live view: their states, and where the movie's time 0 lies
    // for synchronous play.
    StepState playStepState() const { return playback.state(); }
    StepState viewStepState() const { return liveView.state(); }
    std::int64_t playClockOrigin() const { return playback.clockOrigin(); }

private:
    // The recorder's state, in the order the window has always kept it. The window owns what its
    // pointers hold, except `shownStore`, which points at `viewStore`, at `movie` or at nothing.
    std::int16_t colorModeUnsupported = 0;
    Language language = Language::german;
    MovieHeader header{};
    std::string fileName;
    std::unique_ptr<FrameStore> viewStore;
    std::unique_ptr<FrameStore> movie;
    FrameStore* shownStore = nullptr;
    std::unique_ptr<SoundRecorder> sound;
    std::uint8_t contrast = 15;
    float frameRate = 12.5f;
    platform::MemoryHandle colorTableHandle = 0;
    std::int16_t displayBits = 0;
    std::int16_t colorMode = 0;
    std::int16_t playing = 0;
    std::int16_t viewing = 0;
    std::int16_t synchronousPlay = 0;
    struct Button {
        platform::BitmapHandle normal = 0;
        platform::BitmapHandle pressed = 0;
        std::int16_t isPressed = 0;
    };
    std::array<Button, buttonCount> buttons{};
    std::unique_ptr<platform::Control> positionBar;
    std::unique_ptr<platform::Control> counterText;

    MessageTable messages;

    // State that lives for the whole run beside the window's own: the engines of playback and the
    // live view with their buffers, and the choices of the dialogs.
    PlaybackEngine playback;
    LiveViewEngine liveView;
    std::int16_t equalValues = 0;
    std::int16_t saveAllFrames = 1;
    std::int16_t saveAsDib = 1;
    CaptureCard* card = nullptr;

    void bindHandlers();
    void detectColorMode();
    void buildColorTable();
    // Shows an error box: the text under the error caption, OK with the exclamation icon.
    void errorBox(const std::string& text);
    // Stop by the window's own dispatch.
    void callStop(platform::Message& message);
    // Sets a button's pressed flag and repaints the buttons at once.
    void pressButton(ButtonIndex button, bool pressed);
    void repaintButtons();
    // Rewind and Forward: to the first or the last frame, or Stop while playing.
    void windTo(ButtonIndex button, bool toEnd, platform::Message& message);
    void deleteMovie();
    // How frames become display pixels on this display.
    FrameConversion frameConversion() const;
    // Puts the movie's time of its current position at now, for a running playback.
    void anchorPlaybackClock();
    // The playback step's picture, which the engine put into the movie's bitmap, onto the screen
    // with the counter and the bar.
    void showPlaybackFrame();
    // After the live view: the movie's picture (or the start picture) and its counter again.
    void showMovieAgain();
    // Bring a step to rest at once: what it holds is released as its stopping step would release
    // it. A step whose flag is still set starts afresh on the next timer message. Every command
    // that replaces, frees or cuts the movie or the view store calls these first.
    void releasePlayback();
    void releaseView();
    void releaseSteps();
    // Copies the movie store's frame count, length and data size into the header.
    void headerFromMovie();
    // The message for a movie file that cannot be read or written.
    const std::string& fileErrorText(FlmStatus status) const;
    // Cuts frames away and shows the shorter movie's figures.
    void cutMovie(std::uint16_t first, std::uint16_t count);

};

} // namespace zentavio
