#pragma once

// A recorder started on the scripted backend, for tests that drive it as a user would: commands,
// clicks and keys go in through the backend, time moves only when the test moves it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/RecorderApp.h"
#include "app/RecorderWindow.h"
#include "platform/gdi/Display.h"
#include "platform/user/Dialog.h"
#include "platform/user/MessageQueue.h"
#include "platform/script/ScriptHost.h"
#include "card/SimulatedCard.h"
#include "resources/ProgramResources.h"
#include "support/TestFiles.h"
#include "video/CaptureCard.h"

namespace zentavio::testing {

// Writes a surface as a 24-bit BMP file, to look at what a test saw.
void saveSurface(const platform::Surface& surface, const std::string& path);

// Points WININI at a file with the given [intl] sLanguage (no file at all for nullopt).
void useLanguageSetting(const test::TempDir& folder, const std::optional<std::string>& sLanguage);

class RecorderFixture : public ::testing::Test {
protected:
    RecorderFixture();
    ~RecorderFixture() override;

    // Starts the program on the given display, with the language setting of the profile.
    // A movie file, when given, is opened after start-up as one named on the command line.
    void start(platform::DisplayMode display = platform::DisplayMode::rgb565,
               const std::optional<std::string>& sLanguage = std::string("deu"), const std::string& movieFile = {});
    // Handles every message waiting.
    void pump();
    // Moves time on by one system tick and handles what that brings (timer messages).
    void tick(int ticks = 1);
    // Sends a command as the menu would and handles it.
    void command(unsigned id);
    // Chooses Movie options with a script for its dialog.
    void runMovieOptions(std::function<void(platform::Dialog&)> script);
    // Gives the recorder a movie of its own making, as if opened from a file under `name`: frames
    // numbered in every byte, and a fresh header that `changeHeader`, when given, may change first.
    FrameStore& giveMovie(std::uint16_t width, std::uint16_t height, std::uint16_t frames,
                          const std::string& name = RecorderWindow::unnamedFile,
                          const std::function<void(MovieHeader&)>& changeHeader = nullptr);

    RecorderWindow& window() { return *app->recorder(); }
    platform::Menu& menu() { return *window().menu(); }
    bool grayed(unsigned id) { return menu().find(id) && menu().find(id)->grayed(); }
    bool checked(unsigned id) { return menu().find(id) && menu().find(id)->checked(); }

    test::TempDir folder;
    platform::ScriptHost host;
    std::unique_ptr<SimulatedCard> ports;
    std::unique_ptr<CaptureCard> card;
    std::unique_ptr<RecorderApp> app;
};

} // namespace zentavio::testing
