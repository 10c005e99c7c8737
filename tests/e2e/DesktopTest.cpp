// The desktops the end-to-end tests run on: one each, side by side, gone with their test
// however it ends, and with a session bus of their own when a test asks for one.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/Desktop.h"
#include "support/TestFiles.h"

namespace zentavio::e2e {
namespace {

// Whether a process listens on the socket of display `display` in /tmp.
bool listened(const std::string& display)
{
    std::ifstream sockets("/proc/net/unix");
    const std::string path = " /tmp/.X11-unix/X" + display.substr(1);
    std::string line;
    while (std::getline(sockets, line))
        if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
            return true;
    return false;
}

TEST(Desktop, DesktopsSideBySideEachShowTheirOwnProgram)
{
    Desktop first;
    Desktop second;
    ASSERT_EQ(first.error(), "");
    ASSERT_EQ(second.error(), "");
    EXPECT_NE(first.display(), second.display());
    const test::TempDir folder;
    std::ofstream(folder / "win.ini") << "[intl]\nsLanguage=deu\n";
    Program one(first, ZENTAVIO_PROGRAM, {}, folder.path(), {"WININI=" + folder / "win.ini"});
    Program two(second, ZENTAVIO_PROGRAM, {}, folder.path(), {"WININI=" + folder / "win.ini"});
    ASSERT_NE(one.waitForWindow("Zentavio v1.0"), 0u) << first.describe();
    ASSERT_NE(two.waitForWindow("Zentavio v1.0"), 0u) << second.describe();
    for (XWindow w : first.clients())
        EXPECT_EQ(first.pidOf(w), one.pid());
    for (XWindow w : second.clients())
        EXPECT_EQ(second.pidOf(w), two.pid());
}

// A test that is killed (its time ran out) takes its desktop with it: no X server runs on, and
// none leaves its socket in /tmp.
TEST(Desktop, EndsWithItsTestAndLeavesNothingInTmp)
{
    // The killed test's folders are under this one, which goes when this test ends.
    const test::TempDir folder;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::fflush(nullptr);
    const pid_t test = ::fork();
    if (test == 0) {
        ::close(pipe[0]);
        ::setenv("TMPDIR", folder.path().c_str(), 1);
        Desktop desktop;
        const std::string line =
            desktop.error().empty() ? desktop.display() + " " + std::to_string(desktop.serverPid()) + "\n" : "\n";
        if (::write(pipe[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()))
            ::pause();
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n')
        said += c;
    ::close(pipe[0]);
    ::kill(test, SIGKILL);
    ::waitpid(test, nullptr, 0);
    std::istringstream words(said);
    std::string display;
    pid_t server = 0;
    words >> display >> server;
    ASSERT_GT(server, 0) << "no desktop started";
    // The server has its signal as its parent dies.
    EXPECT_TRUE(waitUntil([&] { return ::kill(server, 0) != 0; })) << "the X server runs on";
    const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    EXPECT_TRUE(!std::filesystem::exists(socket) || listened(display)) << socket << " is left";
}

TEST(Desktop, AsksForASessionBusOfItsOwn)
{
    Desktop first;
    Desktop second;
    ASSERT_EQ(first.error(), "");
    const std::string bus = first.sessionBus();
    ASSERT_FALSE(bus.empty()) << first.error();
    EXPECT_NE(bus, second.sessionBus());
    EXPECT_EQ(bus.rfind("unix:path=", 0), 0u) << bus;
    EXPECT_EQ(bus.rfind("unix:path=" + std::filesystem::temp_directory_path().string() + "/", 0), 0u)
        << "in the test's own temporary folder";
    // A program started on the desktop reaches the bus, and the bus answers it.
    const test::TempDir folder;
    Program ask(first, "/usr/bin/dbus-send",
                {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.ListNames"},
                folder.path());
    ASSERT_TRUE(ask.waitForExit());
    EXPECT_EQ(ask.exitStatus(), 0) << ask.output();
    EXPECT_NE(ask.output().find("\"org.freedesktop.DBus\""), std::string::npos) << ask.output();
}

} // namespace
} // namespace zentavio::e2e
