/*
 * Gives a test an X desktop of its own and runs the program under test on it. Desktop starts Xvfb,
 * connects to it, then starts openbox and, when first asked, a session bus; a step that fails
 * leaves its message in `error_`, and the later steps are not tried. Faked keys and clicks go
 * through XTEST and wait until the server's state shows them, so that a ping sent afterwards
 * arrives behind them. Events of the one connection pass through took(), which records changes of
 * the active window. Program starts a child in the desktop's environment and knows its windows by
 * their process number.
 */
#include "e2e/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/ExecWords.h"

extern char** environ;

namespace zentavio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Deadlines are on the steady clock, so setting the system's time neither shortens nor stretches a
// wait. Fractions count: 0.5 is half a second.
Clock::time_point after(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The first call sets the zero for the whole process. A Desktop keeps its own beginning in
// `began_` and subtracts it.
long sinceStart()
{
    static const auto start = Clock::now();
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::string temporaryFolder(const char* name)
{
    // mkdtemp replaces the six X in this string's own buffer and creates the folder for this user
    // alone. On failure the result is empty, which the destructor of Desktop takes as nothing to
    // remove.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// Starts `program` with `arguments` in `folder` (empty: here), its output to `output` (empty:
// nowhere). It ends when this process does, so that no server outlives a test that was killed.
// `keep` is a descriptor the program inherits as it is.
pid_t start(const std::string& program, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& folder, const std::string& output, int keep = -1, int deathSignal = SIGTERM)
{
    // Both word lists are built before the fork, so the child has nothing left to allocate. In a
    // copy of a process with several threads another thread may have held the allocator's lock,
    // and the child would wait for it without end.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = test::execWords(words);
    std::vector<std::string> env = environment;
    std::vector<char*> envp = test::execWords(env);
    const pid_t parent = ::getpid();
    // Text still waiting in the stdio buffers would otherwise be copied into the child along with
    // them.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    // The parent leaves here with the child's number, or with -1 when the fork failed; the lines
    // below run in the child.
    if (child != 0)
        return child;
    ::prctl(PR_SET_PDEATHSIG, deathSignal);
    // The parent may have ended between the fork and the prctl, and then no death signal would
    // come any more. A changed parent number shows that case.
    if (::getppid() != parent)
        ::_exit(127);
    ::setpgid(0, 0); // keys typed at the test's terminal are not the program's
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before the change of folder, so a relative output path counts from the test's folder.
    // The program's path, if relative, is looked up from the new one. Output is appended, and
    // standard output and error share the file.
    const int out = output.empty() ? ::open("/dev/null", O_WRONLY)
                                   : ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Descriptors of the test are not passed on. An inherited pipe end or X connection would stay
    // open for as long as the child lives, and a reader of the pipe would not see its end.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep)
            ::close(fd);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0)
        ::_exit(127);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

// Ends a child: politely, then for good when it does not go within the patience.
void end(pid_t& child)
{
    // For kill, -1 means every process the user may signal and 0 the caller's whole group, so a
    // child that was not started must not get that far.
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    const auto deadline = after(10);
    int status = 0;
    // waitpid gives 0 while the child runs. Its number or an error ends the loop, and a child that
    // ended is reaped by the same call.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Marks the child as ended, so a second call does nothing and cannot hit a later process with
    // the same number.
    child = -1;
}

// When a process began (the start time of /proc/PID/stat, in clock ticks since boot); empty when
// it has ended.
std::string startTimeOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name stands in brackets and may itself hold blanks or brackets, as in: 42 (a) b) S 1.
    // Reading on from the last ")" keeps the fields in step. A file that could not be read gives
    // an empty text and ends here as well.
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return {};
    // The fields after the name begin with the third, the state; the start time is the 22nd.
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    // Twenty words are read, each over the last: with i = 3 the state, with i = 22 the start time,
    // which is what remains in `field`.
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field))
            return {};
    return field;
}

// A line the child writes into a pipe, within the patience; empty when it wrote none.
std::string readLine(int fd, pid_t writer)
{
    // The caller has to close its own copy of the writing end first. Otherwise the pipe stays open
    // when the writer ends, and the read that returns 0 does not come.
    std::string line;
    const auto deadline = after(patience);
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in steps of 50 ms, so that the deadline and the writer's end are looked at again
        // even when nothing arrives.
        if (::poll(&p, 1, 50) > 0) {
            char c = 0;
            // One byte at a time, so nothing after the line's end is taken out of the pipe.
            const ssize_t got = ::read(fd, &c, 1);
            if (got == 1 && c != '\n') {
                line += c;
                continue;
            }
            // A line ends at its newline or where the pipe ends; in the second case what was read
            // so far is the result, possibly empty. Running out of patience drops a half line
            // instead.
            if (got == 1 || got == 0)
                return line;
            if (errno != EINTR)
                return line;
        } else if (::waitpid(writer, nullptr, WNOHANG) == writer) {
            return {};
        }
    }
    return {};
}

// The configured path wins if it exists; null, empty or missing leads to the usual folders, in
// this order. Empty means the program is not installed, and the callers turn that into a message.
std::string programIn(const char* configured, const char* name)
{
    if (configured && *configured && std::filesystem::exists(configured))
        return configured;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// The process's own variables as NAME=value entries; the array ends with a null pointer.
std::vector<std::string> ownEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

// Xlib's own handler prints the error and ends the process. With this one the request merely
// fails, and the callers see that in its result.
int ignoreErrors(::Display*, XErrorEvent*)
{
    return 0; // a window may go while it is looked at
}

} // namespace

// Does not read X events, unlike Desktop::waitFor. The condition is tested at least once, even
// with no time given, and `interval` is the pause between tests in milliseconds.
bool waitUntil(const std::function<bool()>& done, double seconds, int interval)
{
    const auto deadline = after(seconds);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
    }
    return true;
}

Desktop::Desktop() : Desktop(Options{}) {}

Desktop::Desktop(const Options& options) : folder_(temporaryFolder("zentavio-desktop"))
{
    began_ = sinceStart();
    // The handler holds for the whole process, not for one display, and is in place before the
    // connection is opened.
    XSetErrorHandler(ignoreErrors);
    startServer(options);
    if (error_.empty() && options.windowManager)
        startWindowManager();
}

Desktop::~Desktop()
{
    // Xlib ends the process when it finds its connection broken, so this side is closed before the
    // server goes. The bus and the window manager follow, then the server, and the folder comes
    // last because their logs lie in it.
    if (x_)
        XCloseDisplay(x_);
    end(busDaemon_);
    end(windowManager_);
    end(server_);
    if (!folder_.empty()) {
        // With an error code remove_all reports a failure there instead of throwing, which in a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void Desktop::startServer(const Options& options)
{
    const std::string xvfb = programIn(XVFB_PROGRAM, "Xvfb");
    if (xvfb.empty()) {
        error_ = "Xvfb is not installed (scripts/setup installs it)";
        return;
    }
    // The server chooses a free display number itself and writes it into the pipe once it
    // takes connections: several tests, and other people's, run side by side.
    int pipe[2];
    if (::pipe(pipe) != 0) {
        error_ = "no pipe";
        return;
    }
    // For example 1024x768x24. The depth of 24 bits is what shot() relies on when it takes each
    // pixel as three bytes of colour.
    const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    // The pipe's writing end is named on the command line by its number, so it has to be the
    // descriptor that start() keeps open under that same number.
    server_ = start(xvfb, {"-displayfd", std::to_string(pipe[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                    ownEnvironment(), {}, folder_ + "/Xvfb.log", pipe[1]);
    ::close(pipe[1]);
    // Returns only once the server takes connections, so XOpenDisplay below needs no retries.
    const std::string number = readLine(pipe[0], server_);
    ::close(pipe[0]);
    if (number.empty()) {
        error_ = "Xvfb gave no display number";
        return;
    }
    display_ = ":" + number;
    if (const char* run = std::getenv("ZENTAVIO_TEST_RUN")) {
        // The run's last check looks for what this server leaves behind in /tmp. Process and
        // display numbers come round again on a busy machine: the process's start time and the
        // socket's inode tell this server and its socket from a later one of the same number.
        struct stat socket {};
        // A socket that cannot be examined is written down with 0 as its inode.
        const bool made = ::stat(("/tmp/.X11-unix/X" + number).c_str(), &socket) == 0;
        std::ofstream(std::string(run) + "/displays", std::ios::app)
            << number << ' ' << server_ << ' ' << startTimeOf(server_) << ' ' << (made ? socket.st_ino : 0) << '\n';
    }
    x_ = XOpenDisplay(display_.c_str());
    if (!x_) {
        error_ = "cannot open display " + display_;
        return;
    }
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x_, &event, &errorBase, &major, &minor)) {
        error_ = "the X server has no XTEST extension";
        return;
    }
    // Qt answers a ping to the listeners of the root window's structure.
    XSelectInput(x_, DefaultRootWindow(x_), StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask);
    // The property mask brings the changes of _NET_ACTIVE_WINDOW that took() records. The sync
    // returns when the server has worked through the selection, so events of programs started from
    // now on are not missed.
    XSync(x_, False);
}

// A window of one pixel serves as a probe: it is offered to the window manager until it appears in
// the client list, and taken away again before any test sees the desktop.
void Desktop::startWindowManager()
{
    const std::string openbox = programIn(OPENBOX_PROGRAM, "openbox");
    if (openbox.empty()) {
        error_ = "openbox is not installed (scripts/setup installs it)";
        return;
    }
    windowManager_ = start(openbox, {"--sm-disable"}, environment(), {}, folder_ + "/openbox.log");
    // Openbox names itself on the root window before it takes windows in: a window mapped in
    // between would never be shown. It is ready once it manages a window of this connection.
    const XWindow root = DefaultRootWindow(x_);
    const XWindow probe = XCreateSimpleWindow(x_, root, 0, 0, 1, 1, 0, 0, 0);
    const auto managed = [&] {
        const auto all = clients();
        return std::find(all.begin(), all.end(), probe) != all.end();
    };
    bool ready = false;
    const auto deadline = after(patience);
    while (!ready && Clock::now() < deadline) {
        // Mapping again matters: a request made before the window manager listens is not passed to
        // it, and repeating the map on a window already mapped does nothing. Hence the unmap
        // first, in each round of half a second.
        if (!cardinals(root, "_NET_SUPPORTING_WM_CHECK", "WINDOW").empty()) {
            XUnmapWindow(x_, probe);
            XMapWindow(x_, probe);
            XSync(x_, False);
        }
        ready = waitFor(managed, 0.5);
    }
    XDestroyWindow(x_, probe);
    XSync(x_, False);
    // The probe must also have left the client list, or a test's first look at clients() could
    // still find it.
    if (!ready || !waitFor([&] { return !managed(); }))
        error_ = "openbox did not start on " + display_;
}

// The bus starts with the first call, and later calls return the same address. Programs started
// earlier do not get it, because environment() names the bus only once the address is known. After
// any error of the desktop the result is empty.
const std::string& Desktop::sessionBus()
{
    if (!bus_.empty() || !error_.empty())
        return bus_;
    const std::string daemon = programIn(DBUS_DAEMON_PROGRAM, "dbus-daemon");
    if (daemon.empty()) {
        error_ = "dbus-daemon is not installed (scripts/setup installs it)";
        return bus_;
    }
    int pipe[2];
    if (::pipe(pipe) != 0) {
        error_ = "no pipe";
        return bus_;
    }
    // Without --nofork the daemon would go on in a process of its own, and `busDaemon_` would no
    // longer be the number to end. The socket lies in the desktop's folder and goes with it.
    busDaemon_ = start(daemon,
                       {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + folder_ + "/bus",
                        "--print-address=" + std::to_string(pipe[1])},
                       environment(), {}, folder_ + "/dbus.log", pipe[1]);
    ::close(pipe[1]);
    bus_ = readLine(pipe[0], busDaemon_);
    ::close(pipe[0]);
    if (bus_.empty())
        error_ = "dbus-daemon gave no address";
    return bus_;
}

// The test's own environment, less what is set here. The user's Wayland display and session bus
// are dropped in any case, so that a program cannot show itself on, or talk to, the session the
// tests are run from.
std::vector<std::string> Desktop::environment(const std::vector<std::string>& extra) const
{
    std::vector<std::string> env;
    // The "=" has to follow directly: DISPLAY matches DISPLAY=:0 but not DISPLAYS=1.
    auto named = [](const std::string& entry, const std::string& name) {
        return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
    };
    std::vector<std::string> mine{"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"};
    if (!bus_.empty())
        mine.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_);
    // In the sanitizer build: xkbcommon hands strndup a length beyond the end of a string it ends
    // earlier, which strndup never reads but the strict string checks count, as Qt connects to X.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        mine.push_back("ASAN_OPTIONS=" + std::string(asan) + ":strict_string_checks=0");
    mine.insert(mine.end(), extra.begin(), extra.end());
    for (const std::string& entry : ownEnvironment()) {
        bool replaced = named(entry, "WAYLAND_DISPLAY") || named(entry, "DBUS_SESSION_BUS_ADDRESS");
        for (const std::string& m : mine)
            replaced = replaced || named(entry, m.substr(0, m.find('=')));
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), mine.begin(), mine.end());
    return env;
}

unsigned long Desktop::atom(const char* name) const
{
    return XInternAtom(x_, name, False);
}

// Reads a property of 32-bit items, at most 1024 of them. An empty result stands for a missing
// property, one of another type and a window that is gone alike, so callers need just one test.
std::vector<unsigned long> Desktop::cardinals(XWindow window, const char* property, const char* type) const
{
    std::vector<unsigned long> values;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_, window, atom(property), 0, 1024, False, atom(type), &actual, &format, &count, &rest,
                           &data) == Success &&
        data) {
        if (format == 32) {
            // Xlib hands over items of format 32 as C longs, which take 8 bytes each on 64-bit
            // Linux. Reading them as 32-bit integers would give every value followed by a zero.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        XFree(data);
    }
    return values;
}

std::vector<XWindow> Desktop::clients() const
{
    return cardinals(DefaultRootWindow(x_), "_NET_CLIENT_LIST", "WINDOW");
}

// As the window manager announces it; 0 when no window is active.
XWindow Desktop::activeWindow() const
{
    const auto active = cardinals(DefaultRootWindow(x_), "_NET_ACTIVE_WINDOW", "WINDOW");
    return active.empty() ? 0 : active.front();
}

// Asks for two things: the window manager calls the window active, and the X focus is really in
// it. The two change at different moments, and keys go where the focus is.
bool Desktop::hasKeyboard(XWindow window) const
{
    if (window == 0 || activeWindow() != window)
        return false;
    XWindow focus = 0;
    int revert = 0;
    XGetInputFocus(x_, &focus, &revert);
    // The focus is on the window or on one inside it.
    while (focus != 0 && focus != PointerRoot) {
        if (focus == window)
            return true;
        XWindow root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, focus, &root, &parent, &children, &count))
            return false;
        // The list of children is not needed here but is allocated by the call all the same.
        if (children)
            XFree(children);
        // The walk has come to a top window without meeting the one asked for, so the focus is in
        // some other window.
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

std::string Desktop::title(XWindow window) const
{
    std::string text;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of 4 bytes, so up to 16384 bytes of UTF-8 are read. A window
    // without this property has an empty title.
    if (XGetWindowProperty(x_, window, atom("_NET_WM_NAME"), 0, 4096, False, atom("UTF8_STRING"), &actual, &format,
                           &count, &rest, &data) == Success &&
        data) {
        text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

pid_t Desktop::pidOf(XWindow window) const
{
    // A window that does not name its process gives -1.
    const auto pid = cardinals(window, "_NET_WM_PID", "CARDINAL");
    return pid.empty() ? -1 : static_cast<pid_t>(pid.front());
}

std::vector<std::string> Desktop::atomNames(XWindow window, const char* property) const
{
    std::vector<std::string> names;
    for (unsigned long a : cardinals(window, property, "ATOM")) {
        if (char* name = XGetAtomName(x_, a)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::vector<std::string> Desktop::allowedActions(XWindow window) const
{
    return atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

// The window this one belongs to, as a dialog to its main window, or 0 when it names none.
XWindow Desktop::transientFor(XWindow window) const
{
    XWindow owner = 0;
    return XGetTransientForHint(x_, window, &owner) ? owner : 0;
}

namespace {

// Where a title bar has ink: the pixels that stand out from the most common colour of their row by
// more than `threshold`, as a bar's background runs along its rows whether the window is active
// or not.
std::vector<std::vector<bool>> inkOf(const Picture& bar, int threshold)
{
    // The distance is the sum over the three colour channels, from 0 to 765. On a background of
    // 303030, F0F0F0 is 3 * 192 = 576 away and is ink at a threshold of 200, while 404040 is 48
    // away and is not ink even at 60.
    std::vector<std::vector<bool>> ink(static_cast<std::size_t>(bar.height()), std::vector<bool>(static_cast<std::size_t>(bar.width())));
    for (int y = 0; y < bar.height(); ++y) {
        std::map<Rgb, int> counts;
        for (int x = 0; x < bar.width(); ++x)
            ++counts[bar.at(x, y)];
        // The background is found for each row by itself, so a gradient from top to bottom does no
        // harm. The bar must be at least one pixel wide, or there is no colour to choose.
        const Rgb background =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        const auto channel = [](Rgb c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
        for (int x = 0; x < bar.width(); ++x) {
            const Rgb c = bar.at(x, y);
            int distance = 0;
            for (int shift : {0, 8, 16})
                distance += std::abs(channel(c, shift) - channel(background, shift));
            ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = distance > threshold;
        }
    }
    return ink;
}

// The columns of the title's letters on a wide bar: of the runs of columns with ink, apart by at
// least 12 empty columns, the one nearest the middle (the window's icon stands at one end, its
// buttons at the other). Empty when the bar shows no letters yet.
std::pair<int, int> titleColumns(const std::vector<std::vector<bool>>& ink, int width)
{
    // Ink in columns 5 to 20, 100 to 180 and 185 to 220 of a bar 240 wide makes two runs, as the 4
    // empty columns are fewer than 12: 5 to 20 and 100 to 220. Their middles, 12 and 160, are 108
    // and 40 from the centre at 120, so the second is the title.
    std::vector<std::pair<int, int>> runs;
    // Large enough for the first column with ink to open a run, wherever it stands.
    int gap = 1000;
    for (int x = 0; x < width; ++x) {
        bool any = false;
        for (const auto& row : ink)
            any = any || row[static_cast<std::size_t>(x)];
        if (any && gap >= 12)
            runs.emplace_back(x, x);
        if (any)
            runs.back().second = x;
        gap = any ? 0 : gap + 1;
    }
    // A last column before the first means no run was found; the caller tests for just that.
    std::pair<int, int> nearest{0, -1};
    int best = width;
    for (const auto& run : runs) {
        const int off = std::abs((run.first + run.second) / 2 - width / 2);
        // Runs of 9 columns or fewer are passed over, however near the middle they stand.
        if (off < best && run.second - run.first > 8) {
            best = off;
            nearest = run;
        }
    }
    return nearest;
}

} // namespace

// The window manager draws the title, and cuts it without telling anyone, so the pixels have to
// show it. The same title is drawn on a window wide enough for it, and its letters are then looked
// for in this window's bar. A window without a frame, or letters that are not drawn within the
// patience, give false.
bool Desktop::showsWholeTitle(XWindow window)
{
    // With extents of 1, 1, 22 and 5 round a window at 100,100 that is 300 wide, the bar is the
    // area at 99,78 of 302 x 22. A frame that is no thicker at the top than at the bottom is taken
    // to have no title bar.
    const auto bar = [&](XWindow w) -> Picture {
        const auto e = frameExtents(w);
        if (!e || (*e)[2] <= (*e)[3])
            return {};
        const auto [left, right, top, bottom] = *e;
        const Place inside = placeOf(w);
        return shot({inside.x - static_cast<int>(left), inside.y - static_cast<int>(top),
                     inside.width + static_cast<int>(left + right), static_cast<int>(top)});
    };
    // Taken before the wide window appears, which could cover part of the bar.
    const Picture shown = bar(window);
    if (shown.empty())
        return false;
    // The same title on a wide window at the bottom of the screen, away from the others; the
    // window manager frames it but leaves it inactive (a user time of 0 asks for no focus).
    const Screen* screen = DefaultScreenOfDisplay(x_);
    const int width = WidthOfScreen(screen) - 64;
    const XWindow wide = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 32, HeightOfScreen(screen) - 72, static_cast<unsigned>(width),
                                             24, 0, 0, 0xFFFFFF);
    XSizeHints* place = XAllocSizeHints();
    // Marks place and size as the user's wish, which a window manager respects where it would
    // otherwise choose a place itself.
    place->flags = USPosition | USSize;
    place->x = 32;
    place->y = HeightOfScreen(screen) - 72;
    place->width = width;
    place->height = 24;
    XSetWMNormalHints(x_, wide, place);
    XFree(place);
    const std::string name = title(window);
    XChangeProperty(x_, wide, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    // A property of format 32 is passed as C longs, so the variable has to be one.
    const unsigned long never = 0;
    XChangeProperty(x_, wide, atom("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&never), 1);
    XMapWindow(x_, wide);
    XSync(x_, False);
    // Drawn once two looks in a row show the same letters.
    Picture reference;
    std::vector<std::vector<bool>> letters;
    std::pair<int, int> columns;
    const bool drawn = waitFor([&] {
        const Picture now = bar(wide);
        // The first look cannot count as still, since there is no earlier picture to equal it.
        const bool still = !now.empty() && now == reference;
        reference = now;
        if (!still)
            return false;
        // The threshold is higher here than for the window's own bar below: just the strong parts
        // of the strokes are asked for, and there even faint ink will do as an answer.
        letters = inkOf(reference, 200);
        columns = titleColumns(letters, reference.width());
        return columns.second > columns.first;
    });
    XDestroyWindow(x_, wide);
    XSync(x_, False);
    // The comparison below goes row by row, so both bars must have the same height.
    if (!drawn || reference.height() != shown.height())
        return false;
    // The letters at some place of the window's bar: nearly every pixel of their strokes has ink
    // there too, where the window manager may draw the letters in other colours and with a shadow.
    const std::vector<std::vector<bool>> ink = inkOf(shown, 60);
    const int span = columns.second - columns.first + 1;
    int total = 0;
    for (const auto& row : letters)
        for (int x = columns.first; x <= columns.second; ++x)
            total += row[static_cast<std::size_t>(x)];
    int best = 0;
    // The letters are slid along the bar and the best match is kept. If the bar is narrower than
    // the letters, the loop does not run and the result is false.
    for (int at = 0; at + span <= shown.width(); ++at) {
        int found = 0;
        for (std::size_t y = 0; y < letters.size(); ++y)
            for (int x = 0; x < span; ++x)
                found += letters[y][static_cast<std::size_t>(columns.first + x)] && ink[y][static_cast<std::size_t>(at + x)];
        best = std::max(best, found);
    }
    // Nine tenths in whole numbers: of 400 pixels 360 are enough, 359 are not. Without the first
    // test, no letters at all would count as found, as 0 >= 0.
    return total > 0 && best * 10 >= total * 9;
}

// The order is left, right, top, bottom. Nothing is returned unless the property holds exactly
// four values.
std::optional<std::array<long, 4>> Desktop::frameExtents(XWindow window) const
{
    const auto e = cardinals(window, "_NET_FRAME_EXTENTS", "CARDINAL");
    if (e.size() != 4)
        return std::nullopt;
    return std::array<long, 4>{static_cast<long>(e[0]), static_cast<long>(e[1]), static_cast<long>(e[2]),
                               static_cast<long>(e[3])};
}

Place Desktop::placeOf(XWindow window) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x_, window, &attributes))
        return {};
    int x = 0, y = 0;
    XWindow child = 0;
    // The window's own coordinates count from its parent, which is the window manager's frame, so
    // its corner is translated to the root window. The size is that of the window without its
    // frame.
    XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Picture Desktop::shot(const Place& place) const
{
    const Screen* screen = DefaultScreenOfDisplay(x_);
    Place in = place;
    // XGetImage fails for an area that reaches beyond the screen, so the place is cut to it first.
    // An x of -10 with a width of 100 becomes 0 with 90. The sizes are worked out before x and y
    // are moved, because they need the old values.
    in.width = std::min(in.x + in.width, WidthOfScreen(screen)) - std::max(in.x, 0);
    in.height = std::min(in.y + in.height, HeightOfScreen(screen)) - std::max(in.y, 0);
    in.x = std::max(in.x, 0);
    in.y = std::max(in.y, 0);
    if (in.width <= 0 || in.height <= 0)
        return {};
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), in.x, in.y, static_cast<unsigned>(in.width),
                              static_cast<unsigned>(in.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    Picture picture(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            picture.set(x, y, static_cast<Rgb>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return picture;
}

// Menus and lists that drop down bypass the window manager, so clients() does not have them. They
// are found among the root's children by that very flag; tooltips and windows one pixel wide or
// high are left out.
std::vector<XWindow> Desktop::openPopups() const
{
    std::vector<XWindow> popups;
    const unsigned long tooltip = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
        return popups;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window can vanish between the listing and this question, and is then passed over.
        if (!XGetWindowAttributes(x_, children[i], &attributes) || attributes.map_state != IsViewable ||
            !attributes.override_redirect || attributes.width <= 1 || attributes.height <= 1)
            continue;
        const auto types = cardinals(children[i], "_NET_WM_WINDOW_TYPE", "ATOM");
        if (std::find(types.begin(), types.end(), tooltip) == types.end())
            popups.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return popups;
}

// Text for a test's failure message: the managed windows with their titles and processes, the last
// activations, windows that were left unmanaged, and the servers' logs.
std::string Desktop::describe() const
{
    std::ostringstream text;
    XWindow focus = 0;
    int revert = 0;
    XGetInputFocus(x_, &focus, &revert);
    text << "windows on " << display_ << " (focus 0x" << std::hex << focus << std::dec << "):";
    for (XWindow w : clients())
        text << "\n  0x" << std::hex << w << std::dec << " \"" << title(w) << "\" pid " << pidOf(w)
             << (w == activeWindow() ? " active" : "") << (hasKeyboard(w) ? " keys" : "");
    text << "\nthe windows that became active (ms):";
    // At most the last 12, so a long test does not bury the rest of the message.
    const std::size_t shown = std::min<std::size_t>(activations_.size(), 12);
    for (auto a = activations_.end() - static_cast<std::ptrdiff_t>(shown); a != activations_.end(); ++a)
        text << " " << a->first << " 0x" << std::hex << a->second << std::dec;
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) {
        text << "\nshown and not managed:";
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable && !a.override_redirect &&
                !title(children[i]).empty())
                text << " 0x" << std::hex << children[i] << std::dec << " \"" << title(children[i]) << "\"";
        }
        if (children)
            XFree(children);
    }
    for (const char* log : {"openbox.log", "Xvfb.log"}) {
        std::ifstream in(folder_ + "/" + log);
        const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!said.empty())
            text << "\n" << log << ":\n" << said;
    }
    if (windowManager_ > 0 && ::waitpid(windowManager_, nullptr, WNOHANG) != 0)
        text << "\nopenbox has ended";
    return text.str();
}

unsigned Desktop::keycodeOf(unsigned long keysym, bool& shifted) const
{
    shifted = false;
    const KeyCode code = XKeysymToKeycode(x_, keysym);
    if (code == 0)
        return 0;
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(x_, code, 1, &perCode);
    if (syms) {
        // For "a" the key's first symbol already fits and Shift is not needed. For "A" the key has
        // "a" first and "A" second, so it is.
        shifted = perCode > 1 && syms[0] != keysym && syms[1] == keysym;
        XFree(syms);
    }
    return code;
}

void Desktop::keyEvent(unsigned code, bool down)
{
    XTestFakeKeyEvent(x_, code, down ? True : False, CurrentTime);
    // The server queues the key as if a keyboard had sent it and hands it on only later: it has
    // once the keyboard's state shows it. Without this wait a request made afterwards (a ping)
    // could reach the program before the key.
    waitUntil([&] {
        char keys[32];
        XQueryKeymap(x_, keys);
        // The 32 bytes hold one bit for each of the 256 key codes: code 38 is bit 6 of byte 4.
        return ((keys[code / 8] >> (code % 8) & 1) != 0) == down;
    }, patience, 1);
}

// Modifiers go down in the order given, then the key goes down and up, and the modifiers come up
// in reverse, as on a real keyboard.
void Desktop::press(unsigned long keysym, const std::vector<unsigned long>& modifiers)
{
    bool shifted = false;
    const unsigned code = keycodeOf(keysym, shifted);
    // A symbol that is on no key is passed over before any modifier is pressed, so none stays
    // held.
    if (code == 0)
        return;
    std::vector<unsigned> held;
    for (unsigned long m : modifiers) {
        bool ignored = false;
        held.push_back(keycodeOf(m, ignored));
    }
    if (shifted)
        held.push_back(keycodeOf(XK_Shift_L, shifted));
    for (unsigned h : held)
        keyEvent(h, true);
    keyEvent(code, true);
    keyEvent(code, false);
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        keyEvent(*h, false);
}

// Words apart by blanks are pressed one after the other. "ctrl+shift+s" is s with two modifiers,
// and in "ctrl++" the last plus is the key. A modifier other than ctrl, alt or shift counts as the
// Super key.
void Desktop::keys(std::string_view sequence)
{
    std::istringstream words{std::string(sequence)};
    std::string word;
    while (words >> word) {
        std::vector<unsigned long> modifiers;
        std::size_t plus = 0;
        // "+" alone, or at the end after another "+", is the key itself.
        while ((plus = word.find('+')) != std::string::npos && plus + 1 < word.size()) {
            const std::string m = word.substr(0, plus);
            word.erase(0, plus + 1);
            modifiers.push_back(m == "ctrl" ? XK_Control_L : m == "alt" ? XK_Alt_L : m == "shift" ? XK_Shift_L : XK_Super_L);
        }
        // A single character's code is its key symbol as well, which holds for printable Latin-1.
        // Longer words are X's names, such as Return or F1, and an unknown name is skipped.
        KeySym keysym = word.size() == 1 ? static_cast<unsigned char>(word[0]) : XStringToKeysym(word.c_str());
        if (keysym != NoSymbol)
            press(keysym, modifiers);
    }
}

// Goes byte by byte, so it is meant for plain ASCII: a letter that takes several bytes in UTF-8
// would come out as several keys.
void Desktop::type(std::string_view text)
{
    for (char c : text)
        press(c == '\n' ? XK_Return : static_cast<unsigned char>(c), {});
}

void Desktop::movePointer(int x, int y)
{
    // The place has to be on the screen. The server keeps the pointer inside, and for a place
    // beyond the edge the wait below would run its full time.
    XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
    // As with keys: the move is done once the pointer stands there.
    waitUntil([&] {
        XWindow root = 0, child = 0;
        int rootX = -1, rootY = -1, winX = 0, winY = 0;
        unsigned mask = 0;
        XQueryPointer(x_, DefaultRootWindow(x_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
        return rootX == x && rootY == y;
    }, patience, 1);
}

void Desktop::click(int x, int y)
{
    movePointer(x, y);
    // Press and release are each waited for by the button's bit in the pointer state, so the
    // program gets them as two events in order.
    for (const bool down : {true, false}) {
        XTestFakeButtonEvent(x_, 1, down ? True : False, CurrentTime);
        waitUntil([&] {
            XWindow root = 0, child = 0;
            int rootX = 0, rootY = 0, winX = 0, winY = 0;
            unsigned mask = 0;
            XQueryPointer(x_, DefaultRootWindow(x_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
            return ((mask & Button1Mask) != 0) == down;
        }, patience, 1);
    }
}

// Reading an event takes it out of the queue for good, so each loop that reads events has to hand
// them on to here.
void Desktop::took(const XEvent& event)
{
    if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(x_) &&
        event.xproperty.atom == atom("_NET_ACTIVE_WINDOW"))
        activations_.emplace_back(sinceStart() - began_, activeWindow());
}

void Desktop::waitForEvents(int milliseconds)
{
    // The socket is waited on only with an empty queue: events that Xlib has already read no
    // longer make it readable, and the poll would sleep over them. XPending also sends off
    // requests still waiting in the buffer.
    if (XPending(x_) == 0) {
        pollfd p{ConnectionNumber(x_), POLLIN, 0};
        ::poll(&p, 1, milliseconds);
    }
    while (XPending(x_) > 0) {
        XEvent event;
        XNextEvent(x_, &event);
        took(event);
    }
}

bool Desktop::waitFor(const std::function<bool()>& done, double seconds)
{
    const auto deadline = after(seconds);
    for (;;) {
        if (done())
            return true;
        if (Clock::now() > deadline)
            return false;
        // Short steps, because a condition such as a program's end brings no X event that would
        // wake the wait.
        waitForEvents(20);
    }
}

// Sends one _NET_WM_PING and waits for its return. A program takes its messages in order, so the
// answer shows that it has taken what was sent to it before. The stamp tells this answer from a
// late one to an earlier ping.
bool Desktop::pingOnce(XWindow window, unsigned long stamp)
{
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = atom("WM_PROTOCOLS");
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(atom("_NET_WM_PING"));
    ping.xclient.data.l[1] = static_cast<long>(stamp);
    ping.xclient.data.l[2] = static_cast<long>(window);
    // With an empty event mask the message goes to the client that created the window.
    XSendEvent(x_, window, False, NoEventMask, &ping);
    XFlush(x_);
    // The program answers on the root window, where this connection listens.
    const auto deadline = after(patience);
    while (Clock::now() < deadline) {
        while (XPending(x_) > 0) {
            XEvent event;
            XNextEvent(x_, &event);
            took(event);
            if (event.type == ClientMessage && event.xclient.message_type == atom("WM_PROTOCOLS") &&
                static_cast<unsigned long>(event.xclient.data.l[0]) == atom("_NET_WM_PING") &&
                static_cast<unsigned long>(event.xclient.data.l[1]) == stamp)
                return true;
        }
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x_, window, &attributes))
            return false; // the window is gone
        pollfd p{ConnectionNumber(x_), POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return false;
}

// Three pings, one after the other, each with a new stamp, give the program further turns for work
// that its first events set off. No window, or one that does not answer, is not settled.
bool Desktop::settled(XWindow window)
{
    for (int round = 0; round < 3; ++round)
        if (window == 0 || !pingOnce(window, ++stamps_))
            return false;
    return true;
}

// The output goes into the folder under the program's own name: /opt/bin/app started in /tmp/x
// writes /tmp/x/app.out.
Program::Program(Desktop& desktop, const std::string& path, const std::vector<std::string>& arguments,
                 const std::string& folder, const std::vector<std::string>& environment)
    : desktop_(desktop), outputPath_(folder + "/" + std::filesystem::path(path).filename().string() + ".out")
{
    // The program gets SIGKILL when the test ends, where the servers get SIGTERM, so it cannot
    // linger over a question to the user.
    pid_ = start(path, arguments, desktop.environment(environment), folder, outputPath_, -1, SIGKILL);
}

Program::~Program()
{
    if (!exitStatus()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Does not wait. The system hands out an ended child's status once only, so it is kept for later
// calls. A program ended by a signal counts as -1, and no value means there is no status yet.
std::optional<int> Program::exitStatus()
{
    if (status_ || pid_ <= 0)
        return status_;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_)
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
}

// Waits through the desktop, so X events go on being read meanwhile.
bool Program::waitForExit(double seconds)
{
    return desktop_.waitFor([&] { return exitStatus().has_value(); }, seconds);
}

// Returns only once the program really stands still, as the signal alone may take effect later. A
// program that ended instead is reaped by this very wait, so its status has to be kept here.
bool Program::holdStill()
{
    if (exitStatus() || ::kill(pid_, SIGSTOP) != 0)
        return false;
    int raw = 0;
    if (::waitpid(pid_, &raw, WUNTRACED) != pid_)
        return false;
    if (WIFSTOPPED(raw))
        return true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return false;
}

void Program::goOn()
{
    // After the end was noted the number may belong to another process, so no signal is sent any
    // more.
    if (!status_)
        ::kill(pid_, SIGCONT);
}

// What has been written so far, standard output and error together; it can be asked for while the
// program still runs.
std::string Program::output() const
{
    std::ifstream in(outputPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The managed windows that name this process; popups and the windows of processes it starts are
// not among them.
std::vector<XWindow> Program::windows() const
{
    std::vector<XWindow> mine;
    for (XWindow w : desktop_.clients())
        if (desktop_.pidOf(w) == pid_)
            mine.push_back(w);
    return mine;
}

XWindow Program::waitForWindow(const std::string& title, double seconds)
{
    XWindow found = 0;
    desktop_.waitFor(
        [&] {
            for (XWindow w : windows())
                if (desktop_.title(w) == title)
                    found = w;
            // The program's end stops the wait early, since no window can come after it; the
            // result is then 0, as when the time runs out.
            return found != 0 || exitStatus().has_value();
        },
        seconds);
    return found;
}

// Asks for more than waitForWindow: the window must be active and hold the focus as well. Keys
// sent before that could go to another window.
XWindow Program::waitForKeyboard(const std::string& title, double seconds)
{
    XWindow found = 0;
    desktop_.waitFor(
        [&] {
            const XWindow active = desktop_.activeWindow();
            if (active != 0 && desktop_.pidOf(active) == pid_ && desktop_.title(active) == title &&
                desktop_.hasKeyboard(active))
                found = active;
            return found != 0 || exitStatus().has_value();
        },
        seconds);
    return found;
}

// One window is enough to ask, as the answer is the program's. A program without managed windows
// counts as not settled.
bool Program::settled()
{
    const std::vector<XWindow> mine = windows();
    return !mine.empty() && desktop_.settled(mine.front());
}

} // namespace zentavio::e2e
