// The program entry: reads the command line, chooses the display and the capture device, makes
// the Qt backend and runs the recorder.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/RecorderApp.h"
#include "platform/gdi/Display.h"
#include "platform/user/Window.h"
#include "platform/qt/QtHost.h"
#include "card/CardChoice.h"
#include "resources/ProgramResources.h"
#include "video/CaptureCard.h"

namespace {

const char* const usage =
    "usage: zentavio [options] [MOVIE.FLM]\n"
    "\n"
    "Records movies from the PC-Zentavio capture card and plays them. With no card in the\n"
    "machine it records from a simulated card.\n"
    "\n"
    "  --display MODE       the display to run on: 565 (16 bits, the default), 555 (5-5-5\n"
    "                       reporting 16 bits), 15, 8, 24, or 4444 (a 16-bit layout of its own)\n"
    "  --card simulated     the simulated card (the default)\n"
    "  --card ports         the real card at I/O ports 0x300-0x307 (x86, needs root)\n"
    "  --card-source SOURCE what the simulated card shows: a picture or video file (BMP, Y4M,\n"
    "                       MP4, MKV, WebM, AVI, ...; videos loop), a camera (/dev/video0 or\n"
    "                       v4l2:/dev/video0), the X screen (x11grab::0), a stream on standard\n"
    "                       input (-) or a test source (lavfi:testsrc2)\n"
    "  --scale N            shows each pixel of the window's picture as N x N screen pixels\n"
    "                       (the default follows the screen's device pixel ratio, as far as\n"
    "                       the window fits the screen; N counts from 1 to 8)\n"
    "  --help               this text\n"
    "  --version            the program's name and version\n"
    "\n"
    "MOVIE.FLM is opened after start-up as File > Open would open it.\n"
    "The language follows sLanguage in section [intl] of $WININI (or\n"
    "$XDG_CONFIG_HOME/zentavio/win.ini), else the locale.\n";

struct Options {
    zentavio::platform::DisplayMode display = zentavio::platform::DisplayMode::rgb565;
    zentavio::CardOptions card;
    std::string movieFile;
    int scale = 0; // 0: the screen chooses
};

// Returns 0 to go on, otherwise the exit status.
int parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zentavio: %s needs a value\n%s", name, usage);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return -1;
        }
        if (arg == "--version") {
            std::fputs("zentavio " ZENTAVIO_VERSION "\n", stdout);
            return -1;
        }
        if (arg == "--display") {
            const char* v = value("--display");
            if (!v)
                return 2;
            const auto mode = zentavio::platform::parseDisplayMode(v);
            if (!mode) {
                std::fprintf(stderr, "zentavio: unknown display mode '%s' (565, 555, 15, 8, 24 or 4444)\n", v);
                return 2;
            }
            options.display = *mode;
        } else if (arg == "--card") {
            const char* v = value("--card");
            if (!v)
                return 2;
            if (std::strcmp(v, "simulated") == 0) {
                options.card.kind = zentavio::CardOptions::Kind::simulated;
            } else if (std::strcmp(v, "ports") == 0) {
                options.card.kind = zentavio::CardOptions::Kind::ports;
            } else {
                std::fprintf(stderr, "zentavio: unknown card '%s' (simulated or ports)\n", v);
                return 2;
            }
        } else if (arg == "--scale") {
            const char* v = value("--scale");
            if (!v)
                return 2;
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(v, &end, 10);
            if (end == v || *end != '\0' || errno == ERANGE) {
                std::fprintf(stderr, "zentavio: --scale needs a whole number, not '%s'\n", v);
                return 2;
            }
            options.scale = static_cast<int>(std::clamp<long>(n, 1, zentavio::platform::QtHost::largestSurfaceScale));
        } else if (arg == "--card-source") {
            const char* v = value("--card-source");
            if (!v)
                return 2;
            options.card.sourcePath = v;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "zentavio: unknown option '%s'\n%s", arg.c_str(), usage);
            return 2;
        } else if (options.movieFile.empty()) {
            options.movieFile = arg;
        } else {
            std::fprintf(stderr, "zentavio: one movie file at most\n%s", usage);
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = parse(argc, argv, options))
        return status < 0 ? 0 : status;

    std::string error;
    std::unique_ptr<zentavio::PortIo> ports = zentavio::openCard(options.card, error);
    if (!ports) {
        std::fprintf(stderr, "zentavio: %s\n", error.c_str());
        return 1;
    }
    zentavio::CaptureCard card(*ports);

    zentavio::platform::setDisplayMode(options.display);
    zentavio::platform::setResourceProvider(&zentavio::resources::programResources());
    // Qt gets no arguments of its own: its settings come from the environment (QT_QPA_PLATFORM).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    zentavio::platform::QtHost host(qtArgc, qtArgv);
    zentavio::platform::setHost(&host);
    host.setSurfaceScale(options.scale);

    std::vector<std::string> arguments(argv, argv + argc);
    int status = 0;
    {
        zentavio::RecorderApp app(arguments, zentavio::platform::swShowNormal, &card, options.movieFile);
        status = app.run();
    }
    zentavio::platform::setHost(nullptr);
    return status;
}
