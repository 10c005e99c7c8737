// What every test program does before its tests run: it takes the folders of its own that the
// test run names in the environment, and a budget for the files it writes.
//
// A test run (tests/run/Run.cmake) gives each test a folder of its own with a home, the XDG
// folders and a temporary folder in it, and names them in HOME, XDG_*_HOME, XDG_RUNTIME_DIR and
// TMPDIR; the program makes them here, so that nothing it or the programs it starts write goes
// elsewhere, and no two tests share a runtime folder (sockets named by display number live there).
//
// No test may fill a disk: the program, and every program it starts, writes no file larger than
// the budget. A write beyond it ends the writer with SIGXFSZ, and so fails the test long before a
// runaway writer has taken the disk. A test may set a smaller limit of its own.

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr rlim_t budget = rlim_t{256} << 20; // 256 MiB: ten times the largest file a test writes

void limitFileSizes()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_max <= budget)
        return;
    limit.rlim_cur = limit.rlim_max = budget;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void makeFolders()
{
    const char* own = std::getenv("ZENTAVIO_TEST_FOLDER");
    if (!own)
        return;
    std::error_code ignored;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TMPDIR"})
        if (const char* folder = std::getenv(name))
            std::filesystem::create_directories(folder, ignored);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        std::filesystem::create_directories(runtime, ignored);
        ::chmod(runtime, 0700);
    }
    // Which test the folder is of, for the run's last check to name it.
    std::ifstream in("/proc/self/cmdline");
    std::string command{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (char& c : command)
        if (c == '\0')
            c = ' ';
    std::ofstream(std::string(own) + "/command") << command << '\n';
}

const bool prepared = [] {
    limitFileSizes();
    makeFolders();
    return true;
}();

} // namespace
