// The program entry: reads the command line, chooses the display and the capture device, makes
// the Qt backend and runs the recorder.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/RecorderApp.h"
#include "platform/gdi/Display.h"
#include "platform/kernel/CommandLine.h"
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
    "  -h, --help           this text\n"
    "  --version            the program's name and version\n"
    "\n"
    "A value follows its option as the next word or after \"=\" (--scale 2, --scale=2);\n"
    "\"--\" ends the options. MOVIE.FLM is opened after start-up as File > Open would open it.\n"
    "The language follows sLanguage in section [intl] of $WININI (or\n"
    "$XDG_CONFIG_HOME/zentavio/win.ini), else the locale.\n";

// These defaults stand for options that are not given. When an option is repeated, the last one
// counts, since parse assigns in order.
struct Options {
    zentavio::platform::DisplayMode display = zentavio::platform::DisplayMode::rgb565;
    zentavio::CardOptions card;
    std::string movieFile;
    int scale = 0; // 0: the screen chooses
};

// Long name, one-letter form (0 for none) and whether a value follows. A name added here also
// needs a branch in parse, or it is accepted without effect.
const std::vector<zentavio::platform::OptionRule> optionRules = {
    {"display", 0, true}, {"card", 0, true}, {"card-source", 0, true}, {"scale", 0, true},
    {"help", 'h', false}, {"version", 0, false},
};

// Reports the fault on standard error and returns 2, which main passes on as the exit status,
// apart from the 1 of a card that cannot be opened.
int usageFault(const std::string& reason)
{
    std::fputs(zentavio::platform::usageMessage("zentavio", "", reason).c_str(), stderr);
    return 2;
}

// Returns 0 to go on, -1 when the program has answered and ends with success, otherwise the exit
// status of a fault.
int parse(const std::vector<std::string>& words, Options& options)
{
    const zentavio::platform::CommandLine line = zentavio::platform::parseCommandLine(words, optionRules);
    if (!line.error.empty())
        return usageFault(line.error);
    // Options act in the order given, and the first answer or fault ends the run: --help before an
    // unknown display mode prints the help, after it the fault is reported.
    for (const auto& [name, v] : line.options) {
        if (name == "help") {
            std::fputs(usage, stdout);
            return -1;
        }
        if (name == "version") {
            std::fputs("zentavio " ZENTAVIO_VERSION "\n", stdout);
            return -1;
        }
        if (name == "display") {
            const auto mode = zentavio::platform::parseDisplayMode(v);
            if (!mode)
                return usageFault("unknown display mode '" + v + "' (565, 555, 15, 8, 24 or 4444)");
            options.display = *mode;
        } else if (name == "card") {
            if (v == "simulated")
                options.card.kind = zentavio::CardOptions::Kind::simulated;
            else if (v == "ports")
                options.card.kind = zentavio::CardOptions::Kind::ports;
            else
                return usageFault("unknown card '" + v + "' (simulated or ports)");
        } else if (name == "scale") {
            char* end = nullptr;
            // strtol sets errno on overflow but never clears it, so an older ERANGE would
            // otherwise be taken for this number's.
            errno = 0;
            const long n = std::strtol(v.c_str(), &end, 10);
            // The three tests catch a value with no digits, one with something after them such as
            // "2x", and one too large for long.
            if (end == v.c_str() || *end != '\0' || errno == ERANGE)
                return usageFault("--scale needs a whole number, not '" + v + "'");
            // Clamped while still a long, so narrowing to int cannot change the value. A given 0
            // becomes 1, which leaves 0 in options.scale to mean that the option was absent.
            options.scale = static_cast<int>(std::clamp<long>(n, 1, zentavio::platform::QtHost::largestSurfaceScale));
        } else if (name == "card-source") {
            options.card.sourcePath = v;
        }
    }
    // Checked after the loop, so --help and --version still answer when too many files are named.
    if (line.operands.size() > 1)
        return usageFault("one movie file at most");
    if (!line.operands.empty())
        options.movieFile = line.operands.front();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // The program's name is left out of the words. A status of -1 becomes exit status 0, 2 stays
    // 2, and 0 goes on.
    if (const int status = parse(std::vector<std::string>(argv + 1, argv + argc), options))
        return status < 0 ? 0 : status;

    std::string error;
    // Opened before Qt starts, so a missing card is reported on the terminal without any window.
    std::unique_ptr<zentavio::PortIo> ports = zentavio::openCard(options.card, error);
    if (!ports) {
        std::fprintf(stderr, "zentavio: %s\n", error.c_str());
        return 1;
    }
    // The card works through *ports, so ports is declared first and is destroyed after it.
    zentavio::CaptureCard card(*ports);

    zentavio::platform::setDisplayMode(options.display);
    zentavio::platform::setResourceProvider(&zentavio::resources::programResources());
    // Qt gets no arguments of its own: its settings come from the environment (QT_QPA_PLATFORM).
    int qtArgc = 1;
    // Qt needs argc and argv to stay valid as long as its application object, so both are locals
    // declared before the host and outlive it.
    char* qtArgv[] = {argv[0], nullptr};
    zentavio::platform::QtHost host(qtArgc, qtArgv);
    zentavio::platform::setHost(&host);
    host.setSurfaceScale(options.scale);
    host.setDesktopEntry("org.zentavio.Zentavio");

    // Unlike the words given to parse, these keep the program's name in front and still hold the
    // options; the movie's name is passed separately.
    std::vector<std::string> arguments(argv, argv + argc);
    int status = 0;
    {
        // The inner block destroys the app while the host is still set, so closing down can still
        // reach the host.
        zentavio::RecorderApp app(arguments, zentavio::platform::swShowNormal, &card, options.movieFile);
        status = app.run();
    }
    // The host is a local of main, so the global pointer is cleared before the host is destroyed.
    zentavio::platform::setHost(nullptr);
    return status;
}
