// Paths that name no movie, picture, video or profile file, given to every reader of outside
// files in both programs: each answers at once with the message its open failure gives. A named
// pipe would hold an ordinary open for ever and /dev/zero would never end, so every case runs in
// a child process under a time bound.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <thread>

#include "Tool.h"
#include "card/CardChoice.h"
#include "card/StillPicture.h"
#include "card/VideoFile.h"
#include "support/Processes.h"
#include "support/RecorderFixture.h"
#include "support/RefusedOpens.h"

namespace zentavio::testing {
namespace {

namespace p = platform;

// Seconds; every answer takes milliseconds.
constexpr double timeBound = 10;

enum class Kind { namedPipe, device, directory, unreadable, empty };

struct Expected {
    int status = 0;
    std::string out;
    std::string err; // a part of standard error; empty: nothing there
};

class HostilePaths : public RecorderFixture {
protected:
    HostilePaths()
    {
        ::mkfifo((folder / "pipe").c_str(), 0600);
        std::filesystem::create_directory(folder / "folder");
        test::writeBytes(folder / "unreadable", test::flmFile(test::flmFields(16, 8, 2), test::patternData(256)));
        ::chmod((folder / "unreadable").c_str(), 0);
        test::writeBytes(folder / "empty", {});
        useLanguageSetting(folder, "deu");
    }

    std::string pathOf(Kind kind) const
    {
        switch (kind) {
        case Kind::namedPipe: return folder / "pipe";
        case Kind::device: return "/dev/zero";
        case Kind::directory: return folder / "folder";
        case Kind::unreadable: return folder / "unreadable";
        case Kind::empty: return folder / "empty";
        }
        return {};
    }

    // The reason the system gives for a path that is no file to read.
    static std::string reasonFor(Kind kind)
    {
        switch (kind) {
        case Kind::namedPipe: return "Is a named pipe, not a regular file";
        case Kind::device: return "Is a device, not a regular file";
        case Kind::directory: return "Is a directory";
        case Kind::unreadable: return "Permission denied";
        case Kind::empty: break;
        }
        return {};
    }

    // The texts of the boxes the recorder showed, a line each.
    std::string boxTexts() const
    {
        std::string texts;
        for (const auto& box : host.boxes)
            texts += box.text + "\n";
        return texts;
    }

    // Starts the recorder as main does, with a movie named on its command line.
    void startWith(const std::string& movieFile)
    {
        p::setDisplayMode(p::DisplayMode::rgb565);
        app = std::make_unique<RecorderApp>(std::vector<std::string>{"zentavio", movieFile}, p::swShowNormal, card.get(),
                                            movieFile);
        app->start();
        pump();
    }
};

TEST_F(HostilePaths, EveryReaderAnswersAtOnceWithItsOpenFailure)
{
    struct Reader {
        const char* name;
        std::function<int(const std::string& path)> run;
        std::function<Expected(Kind, const std::string& path)> expected;
    };
    const auto movieBox = [](Kind kind, const std::string&) {
        return Expected{0, kind == Kind::empty ? "Dateiformat unbekannt!\n" : "Datei existiert nicht!\n", ""};
    };
    const auto toolReason = [](const char* emptyReason) {
        return [emptyReason](Kind kind, const std::string& path) {
            return Expected{1, "", "zentavio-flm: " + path + ": " + (kind == Kind::empty ? emptyReason : reasonFor(kind)) + "\n"};
        };
    };
    const auto tool = [this](std::vector<std::string> words) {
        return [this, words](const std::string& path) {
            std::vector<std::string> args = words;
            std::replace(args.begin(), args.end(), std::string("IN"), path);
            for (std::string& arg : args)
                if (arg.rfind("OUT", 0) == 0)
                    arg = folder / arg;
            return flm::runTool(args);
        };
    };
    const std::string notFlm = "bad file format: not an FLM movie";
    // Root reads any file; a refusal of the platform layer's open stands in for the permission.
    const bool root = ::geteuid() == 0;
    const Reader readers[] = {
        {"Open in the window",
         [this](const std::string& path) {
             start();
             host.answerFileDialog(path);
             command(cmOpen);
             std::fputs(boxTexts().c_str(), stdout);
             return window().currentMovie() ? 1 : 0;
         },
         movieBox},
        {"a movie dropped on the window",
         [this](const std::string& path) {
             // Only names that end in .flm are taken from a drop: the path under such a name.
             const std::string alias = folder / "dropped.flm";
             std::filesystem::create_symlink(path, alias);
             start();
             host.dropFiles(window(), {alias});
             pump();
             std::filesystem::remove(alias);
             std::fputs(boxTexts().c_str(), stdout);
             return window().currentMovie() ? 1 : 0;
         },
         movieBox},
        {"a movie on the command line",
         [this](const std::string& path) {
             useLanguageSetting(folder, "deu");
             startWith(path);
             std::fputs(boxTexts().c_str(), stdout);
             return window().currentMovie() ? 1 : 0;
         },
         [](Kind kind, const std::string& path) {
             // The box, and the reason on standard error for whoever started the program.
             return Expected{0, kind == Kind::empty ? "Dateiformat unbekannt!\n" : "Datei existiert nicht!\n",
                             "zentavio: " + path + ": " + (kind == Kind::empty ? "not an FLM movie" : reasonFor(kind)) + "\n"};
         }},
        {"the card's still picture",
         [](const std::string& path) {
             std::string error;
             const bool opened = StillPicture::open(path, error) != nullptr;
             std::printf("%s\n", error.c_str());
             return opened ? 0 : 1;
         },
         [](Kind kind, const std::string& path) {
             return Expected{1, kind == Kind::empty ? path + " is no bitmap picture this program reads (uncompressed "
                                                             "BMP of 1, 4, 8, 24 or 32 bits)\n"
                                                    : path + ": " + reasonFor(kind) + "\n",
                             ""};
         }},
        {"the card's Y4M video",
         [](const std::string& path) {
             std::string error;
             const bool opened = VideoFile::open(path, error) != nullptr;
             std::printf("%s\n", error.c_str());
             return opened ? 0 : 1;
         },
         [](Kind kind, const std::string& path) {
             return Expected{1, path + ": " + (kind == Kind::empty ? "not a YUV4MPEG2 stream" : reasonFor(kind)) + "\n", ""};
         }},
        // What is no BMP or Y4M file goes to FFmpeg's source, which reads named pipes and devices as
        // the streams they may be: a pipe is opened once its writer comes, here one that closes
        // without a word.
        {"--card-source",
         [](const std::string& path) {
             std::thread writer;
             if (path.ends_with("/pipe"))
                 writer = std::thread([path] { ::close(::open(path.c_str(), O_WRONLY | O_CLOEXEC)); });
             std::string error;
             const bool opened = openCard({CardOptions::Kind::simulated, path}, error) != nullptr;
             if (writer.joinable())
                 writer.join();
             std::printf("%s\n", error.c_str());
             return opened ? 0 : 1;
         },
         [root](Kind kind, const std::string& path) {
             // FFmpeg opens the file itself, past the refusal that stands in for permissions: root
             // reads it, and finds no video in it.
             const bool readable = kind == Kind::namedPipe || kind == Kind::device || kind == Kind::empty ||
                                   (kind == Kind::unreadable && root);
             return Expected{1, path + ": " + (readable ? "not a picture or video that can be read (Invalid data found when processing input)"
                                                        : reasonFor(kind)) + "\n",
                             ""};
         }},
        {"WININI",
         [this](const std::string& path) {
             ::setenv("WININI", path.c_str(), 1);
             ::unsetenv("LC_ALL");
             ::unsetenv("LC_MESSAGES");
             ::unsetenv("LANGUAGE");
             ::setenv("LANG", "en_GB.UTF-8", 1);
             startWith("");
             std::printf("language %d\n", static_cast<int>(window().currentLanguage()));
             return 0;
         },
         [](Kind kind, const std::string& path) {
             // A profile without the key means German; no profile at all, the locale's English.
             if (kind == Kind::empty)
                 return Expected{0, "language 0\n", ""};
             return Expected{0, "language 1\n", "zentavio: " + path + ": " + reasonFor(kind) + "; the language follows the locale\n"};
         }},
        {"info", tool({"info", "IN"}), toolReason(notFlm.c_str())},
        {"export", tool({"export", "IN", "OUT.bmp"}), toolReason(notFlm.c_str())},
        {"export --all", tool({"export", "--all", "--png", "IN", "OUT.png"}), toolReason(notFlm.c_str())},
        {"to-y4m", tool({"to-y4m", "IN", "OUT.y4m"}), toolReason(notFlm.c_str())},
        {"to-video", tool({"to-video", "IN", "OUT.mp4"}), toolReason(notFlm.c_str())},
        {"upgrade", tool({"upgrade", "IN", "OUT.flm"}), toolReason(notFlm.c_str())},
        {"thumbnail", tool({"thumbnail", "IN", "OUT.png"}), toolReason(notFlm.c_str())},
        {"from-y4m", tool({"from-y4m", "IN", "OUT.flm"}), toolReason("not a YUV4MPEG2 stream")},
    };
    const std::set<std::string> before = folder.names();
    for (const Reader& reader : readers) {
        for (Kind kind : {Kind::namedPipe, Kind::device, Kind::directory, Kind::unreadable, Kind::empty}) {
            const std::string path = pathOf(kind);
            SCOPED_TRACE(std::string(reader.name) + ": " + path);
            const test::ProgramRun run = test::runBounded(timeBound, [&] {
                std::unique_ptr<test::RefusedOpens> refused;
                if (root && kind == Kind::unreadable)
                    refused = std::make_unique<test::RefusedOpens>(test::OpenRefusals{"", 0, 0, path});
                return reader.run(path);
            });
            if (run.status == test::timedOut) {
                ADD_FAILURE() << "no answer within " << timeBound << " seconds";
                continue;
            }
            const Expected expected = reader.expected(kind, path);
            EXPECT_EQ(run.status, expected.status) << run.err;
            EXPECT_EQ(run.out, expected.out);
            if (expected.err.empty()) {
                EXPECT_EQ(run.err, "");
            } else {
                EXPECT_NE(run.err.find(expected.err), std::string::npos) << run.err;
            }
        }
    }
    EXPECT_EQ(folder.names(), before) << "nothing written, nothing left behind";
}

} // namespace
} // namespace zentavio::testing
