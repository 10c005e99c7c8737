#include "movie/FlmWriter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include "movie/FlmReader.h"
#include "platform/kernel/DateTime.h"
#include "platform/kernel/FileAccess.h"
#include "support/DiskWaits.h"
#include "support/RefusedOpens.h"
#include "support/TestFiles.h"

namespace zentavio {
namespace {

using namespace test;
using platform::DateTime;
using platform::ScopedFixedDateTime;

const DateTime saveTime{2024, 3, 17, 10, 20, 31};

// Opens a file as Open does.
std::unique_ptr<FrameStore> openMovie(const std::string& path, MovieHeader& header)
{
    FlmReader reader;
    std::unique_ptr<FrameStore> movie;
    if (reader.open(path) != FlmStatus::ok || reader.load(movie, 16) != FlmStatus::ok)
        return nullptr;
    header = reader.header();
    return movie;
}

// Saves as Save does.
FlmStatus saveMovie(const std::string& path, MovieHeader& header, FrameStore& movie)
{
    FlmWriter writer;
    const FlmStatus created = writer.create(path, header);
    return created != FlmStatus::ok ? created : writer.writeFrames(movie);
}

TEST(FlmWriter, SaveWritesTheHeaderWithItsStampsThenEveryFrame)
{
    TempDir dir;
    FrameStore movie(160, 120, 25, 16, 0);
    const Bytes frames = patternData(480'000);
    std::memcpy(movie.lock(), frames.data(), frames.size());
    movie.unlock();
    MovieHeader header;
    {
        ScopedFixedDateTime recorded({1993, 6, 9, 14, 35, 59});
        initHeader(header, &movie);
    }
    std::strcpy(header.author, "Mustermann");

    ScopedFixedDateTime now(saveTime);
    ASSERT_EQ(saveMovie(dir / "m.flm", header, movie), FlmStatus::ok);
    const Bytes file = readBytes(dir / "m.flm");
    ASSERT_EQ(file.size(), 608u + 480'000u);
    EXPECT_EQ(0, std::memcmp(file.data() + 608, frames.data(), frames.size()));

    // The header in memory carries the change stamps, and the file holds it byte for byte.
    EXPECT_EQ(std::uint16_t{header.changedDate}, packDate(2024, 3, 17));
    EXPECT_EQ(std::uint16_t{header.changedTime}, packTime(10, 20, 31));
    EXPECT_EQ(std::uint16_t{header.recordedDate}, 19213);
    EXPECT_EQ(std::uint16_t{header.recordedTime}, 29821);
    EXPECT_EQ(0, std::memcmp(file.data(), &header, 608));
    EXPECT_EQ(dir.names(), std::set<std::string>{"m.flm"});
}

// Over a movie, the frames go on to the disk in runs of megabytes while they are written, and the
// last run is shorter: the file holds every byte all the same.
TEST(FlmWriter, ASaveOverAMovieOfManyMegabytesHoldsEveryByte)
{
    TempDir dir;
    FrameStore movie(384, 288, 60, 16, 0);
    const Bytes frames = patternData(384 * 288 * 60, 5);
    std::memcpy(movie.lock(), frames.data(), frames.size());
    movie.unlock();
    MovieHeader header;
    initHeader(header, &movie);
    writeBytes(dir / "m.flm", flmFile(flmFields(8, 8, 1), Bytes(64, 1)));
    ASSERT_EQ(saveMovie(dir / "m.flm", header, movie), FlmStatus::ok);
    const Bytes file = readBytes(dir / "m.flm");
    ASSERT_EQ(file.size(), 608 + frames.size());
    EXPECT_EQ(0, std::memcmp(file.data(), &header, 608));
    EXPECT_EQ(0, std::memcmp(file.data() + 608, frames.data(), frames.size()));
}

TEST(FlmWriter, SaveThenOpenGivesBackTheSameBytes)
{
    TempDir dir;
    ScopedFixedDateTime now(saveTime);
    FlmFields s = flmFields(40, 30, 7);
    s.author = "Ann";
    s.company = "Zentavio";
    s.information = "line one\r\nline two";
    writeBytes(dir / "a.flm", flmFile(s, patternData(40 * 30 * 7)));

    MovieHeader header;
    auto movie = openMovie(dir / "a.flm", header);
    ASSERT_TRUE(movie);
    ASSERT_EQ(saveMovie(dir / "b.flm", header, *movie), FlmStatus::ok);
    auto again = openMovie(dir / "b.flm", header);
    ASSERT_TRUE(again);
    ASSERT_EQ(saveMovie(dir / "c.flm", header, *again), FlmStatus::ok);
    EXPECT_EQ(readBytes(dir / "b.flm"), readBytes(dir / "c.flm"));
    // Only the change stamp differs from the file first read.
    Bytes first = readBytes(dir / "a.flm");
    const Bytes saved = readBytes(dir / "b.flm");
    put16(first, 20, packDate(2024, 3, 17));
    put16(first, 22, packTime(10, 20, 31));
    EXPECT_EQ(first, saved);
}

// Files the reader takes in other shapes are saved in the current layout.
struct RewriteCase {
    const char* name;
    Bytes file;
    std::uint16_t width, height, frames;
    std::uint64_t frameBytesFromFile; // the rest of the written frames is black
};

TEST(FlmWriter, EveryFileIsSavedConsistentInVersion1)
{
    FlmFields wide = flmFields(16, 8, 3);
    wide.dataLength = 3 * 200;
    FlmFields at700 = wide;
    at700.dataLength = -1;
    at700.dataOffset = 700;
    FlmFields newer = at700;
    newer.version = 2;
    newer.dataOffset = 608;
    FlmFields shortData = newer;
    shortData.version = 1;
    const RewriteCase cases[] = {
        {"version 0", flmFileVersion0(8, 8, 3, patternData(384)), 16, 8, 3, 384},
        {"version 2", flmFile(newer, patternData(384)), 16, 8, 3, 384},
        {"data at offset 700", flmFile(at700, patternData(384)), 16, 8, 3, 384},
        {"stride wider than a frame", flmFile(wide, patternData(600)), 16, 8, 3, 384},
        {"cut after half its data", flmFile(shortData, patternData(192)), 16, 8, 3, 192},
    };
    TempDir dir;
    ScopedFixedDateTime now(saveTime);
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "in.flm", c.file);
        MovieHeader header;
        auto movie = openMovie(dir / "in.flm", header);
        ASSERT_TRUE(movie);
        // Frame k of the store, wherever its stride puts it, becomes frame k of the file.
        Bytes expected;
        const std::uint8_t* block = movie->lock();
        for (unsigned k = 0; k < c.frames; ++k)
            expected.insert(expected.end(), block + k * movie->frameStride(),
                            block + k * movie->frameStride() + movie->frameBytes());
        movie->unlock();

        FlmWriter writer;
        ASSERT_EQ(writer.create(dir / "out.flm", header), FlmStatus::ok);
        ASSERT_EQ(writer.writeFrames(*movie), FlmStatus::ok);
        EXPECT_EQ(header.fileVersion, 1);
        const Bytes out = readBytes(dir / "out.flm");
        const std::uint32_t frameData = std::uint32_t{c.width} * c.height * c.frames;
        ASSERT_EQ(out.size(), 608u + frameData);
        EXPECT_EQ(out[3], 1);
        EXPECT_EQ(get32(out, 600), frameData);
        EXPECT_EQ(get32(out, 604), 608u);
        EXPECT_EQ(Bytes(out.begin() + 608, out.end()), expected);
        EXPECT_EQ(std::uint32_t{writer.writtenHeader().dataLength}, frameData);
        for (std::size_t i = c.frameBytesFromFile; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], 0) << "byte " << i;
    }
}

TEST(FlmWriter, AFailedSaveKeepsThePreviousFileAndLeavesNothingElse)
{
    TempDir dir;
    const Bytes previous = flmFile(FlmFields{}, patternData(384, 9));
    writeBytes(dir / "m.flm", previous);
    ::chmod((dir / "m.flm").c_str(), 0640);
    FrameStore movie(384, 288, 20, 16, 0);
    MovieHeader header;
    initHeader(header, &movie);

    struct Case {
        const char* name;
        std::uint64_t limit;
    };
    // Within the header, and within the frames.
    for (const Case& c : {Case{"header", 300}, Case{"frames", 1'000'000}}) {
        SCOPED_TRACE(c.name);
        const int status = runWithFileSizeLimit(c.limit, [&] {
            platform::failWritesBeyondFileSizeLimit();
            MovieHeader copy = header;
            return static_cast<int>(saveMovie(dir / "m.flm", copy, movie));
        });
        EXPECT_EQ(status, static_cast<int>(FlmStatus::diskFull));
        EXPECT_EQ(readBytes(dir / "m.flm"), previous);
        EXPECT_EQ(dir.names(), std::set<std::string>{"m.flm"});
    }

    // The same save with room enough replaces the file and keeps its permissions.
    ASSERT_EQ(saveMovie(dir / "m.flm", header, movie), FlmStatus::ok);
    EXPECT_EQ(readBytes(dir / "m.flm").size(), 608u + 384u * 288u * 20u);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "m.flm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A save killed at any moment, before, while or after it writes, leaves the movie file as it was
// or as it was saved, whole. The only other file it can leave is the new movie whole under its
// hidden name, when the kill falls between its naming and its rename; the next save removes it.
TEST(FlmWriter, ASaveKilledAtAnyMomentLeavesTheOldMovieOrTheNewOneWhole)
{
    TempDir dir;
    const std::string path = dir / "m.flm";
    ScopedFixedDateTime clock(saveTime);
    // Two movies of 13 MB that differ in every frame, and their files.
    std::unique_ptr<FrameStore> movies[2];
    Bytes files[2];
    const auto save = [&](FrameStore& movie) {
        MovieHeader header;
        initHeader(header, &movie);
        return saveMovie(path, header, movie);
    };
    for (unsigned k = 0; k < 2; ++k) {
        movies[k] = std::make_unique<FrameStore>(384, 288, 120, 16, 0);
        const Bytes data = patternData(movies[k]->dataSize(), k + 1);
        std::copy(data.begin(), data.end(), movies[k]->lock());
        movies[k]->unlock();
        ASSERT_EQ(save(*movies[k]), FlmStatus::ok);
        files[k] = readBytes(path);
    }
    // How long a save takes here, so that the kills fall before, during and after one.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(save(*movies[0]), FlmStatus::ok);
    const auto saving = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, saving.count() * 5 / 4 + 1000);
    std::fflush(nullptr);
    for (int kill = 0; kill < 40; ++kill) {
        FrameStore& movie = *movies[kill % 2];
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(save(movie) == FlmStatus::ok ? 0 : 1);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const Bytes found = readBytes(path);
        ASSERT_TRUE(found == files[0] || found == files[1]) << "kill " << kill << ": a file of " << found.size() << " bytes";
        for (const std::string& name : dir.names()) {
            if (name == "m.flm")
                continue;
            const Bytes left = readBytes(dir / name);
            EXPECT_TRUE(name.rfind(".m.flm.", 0) == 0 && (left == files[0] || left == files[1]))
                << "kill " << kill << " left " << name << " of " << left.size() << " bytes";
        }
    }
    ASSERT_EQ(save(*movies[0]), FlmStatus::ok);
    EXPECT_EQ(dir.names(), std::set<std::string>{"m.flm"});
}

// A save that replaces a movie has it on the disk before the rename puts it in place; a movie of
// a new name, saved or made frame by frame, does not wait for the disk.
TEST(FlmWriter, OnlyASaveOverAMovieWaitsForTheDisk)
{
    TempDir dir;
    FrameStore movie(64, 48, 3, 16, 0);
    MovieHeader header;
    initHeader(header, &movie);
    const Bytes old = flmFile(flmFields(8, 8, 1), Bytes(64, 1));
    writeBytes(dir / "old.flm", old);
    const std::uint64_t saved = 608 + 64 * 48 * 3;
    struct Case {
        const char* name;
        std::string path;
        bool frameByFrame;
        std::vector<long long> waits; // the size of the file waited for, -1 for the folder
    };
    for (const Case& c : {Case{"Save over a movie", dir / "old.flm", false, {static_cast<long long>(saved), -1}},
                          Case{"Save as a new name", dir / "new.flm", false, {}},
                          Case{"a new movie frame by frame", dir / "made.flm", true, {}}}) {
        SCOPED_TRACE(c.name);
        const DiskWaits spy([&] { return std::to_string(readBytes(c.path).size()); });
        FlmWriter writer;
        ASSERT_EQ(writer.create(c.path, header), FlmStatus::ok);
        if (c.frameByFrame) {
            const Bytes frame(64 * 48, 7);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(writer.writeFrame(frame.data()), FlmStatus::ok);
            ASSERT_EQ(writer.commit(), FlmStatus::ok);
        } else {
            ASSERT_EQ(writer.writeFrames(movie), FlmStatus::ok);
        }
        std::vector<long long> sizes;
        for (const DiskWaits::Wait& w : spy.waits()) {
            sizes.push_back(w.fileSize);
            // While the movie's own bytes are waited for, the old file is still in its place.
            EXPECT_TRUE(w.folder || w.seen == std::to_string(old.size())) << w.seen;
        }
        EXPECT_EQ(sizes, c.waits);
        EXPECT_EQ(readBytes(c.path).size(), saved);
    }
}

// In a folder that takes no new file, Save writes over the old movie in place. A save that fails
// there, or is killed, never leaves a file that opens as a movie while it holds the new movie's
// start and the old one's rest: the file is deleted where the folder lets it go, else cut to the
// bytes written, and it carries the mark of a movie only once it is whole.
TEST(FlmWriter, ASaveInPlaceLeavesTheNewMovieWholeOrNoMovie)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "shared");
    const std::string path = dir / "shared/m.flm";
    const Bytes previous = flmFile(flmFields(384, 288, 10), patternData(384 * 288 * 10, 3));
    FrameStore movie(384, 288, 8, 16, 0);
    const Bytes data = patternData(movie.dataSize(), 4);
    std::copy(data.begin(), data.end(), movie.lock());
    movie.unlock();
    MovieHeader header;
    initHeader(header, &movie);
    const auto opens = [&] {
        FlmReader reader;
        return reader.open(path) != FlmStatus::badFormat;
    };
    using Remains = platform::ReplacementFile::Remains;
    for (bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "a folder that lets files go" : "an immutable folder");
        writeBytes(path, previous);
        RefusedOpens refusals({dir / "shared", EACCES, EACCES, ""});
        const ImmutableFolder immutable(letsGo ? std::string() : dir / "shared");
        if (!letsGo && !immutable.able())
            GTEST_SKIP() << "the file system here takes no immutable flag";
        const int status = runWithFileSizeLimit(300'000, [&] {
            platform::failWritesBeyondFileSizeLimit();
            FlmWriter writer;
            MovieHeader copy = header;
            if (writer.create(path, copy) != FlmStatus::ok || writer.writeFrames(movie) != FlmStatus::diskFull)
                return 1;
            return writer.remains() == (letsGo ? Remains::deleted : Remains::cut) ? 0 : 2;
        });
        EXPECT_EQ(status, 0);
        if (letsGo) {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_LE(readBytes(path).size(), 300'000u) << "cut to the bytes written";
            EXPECT_FALSE(opens());
        }
    }

    // Killed at any moment: the old movie whole, the new one whole, or a file that is no movie.
    writeBytes(path, previous);
    RefusedOpens refusals({dir / "shared", EACCES, EACCES, ""});
    Bytes saved;
    {
        MovieHeader copy = header;
        ASSERT_EQ(saveMovie(path, copy, movie), FlmStatus::ok);
        saved = readBytes(path);
    }
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> moment(0, 20'000);
    std::fflush(nullptr);
    for (int kill = 0; kill < 20; ++kill) {
        writeBytes(path, previous);
        const pid_t child = ::fork();
        if (child == 0) {
            MovieHeader copy = header;
            ::_exit(saveMovie(path, copy, movie) == FlmStatus::ok ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Bytes found = readBytes(path);
        if (found.size() == saved.size() && opens()) {
            // The stamps are the save's own: all but the change time match.
            EXPECT_TRUE(std::equal(found.begin() + 608, found.end(), saved.begin() + 608)) << "kill " << kill;
        } else {
            EXPECT_TRUE(found == previous || !opens()) << "kill " << kill << ": a file of " << found.size() << " bytes";
        }
    }
}

TEST(FlmWriter, AnAbandonedSaveRemovesOnlyItsNewFile)
{
    TempDir dir;
    const Bytes previous = flmFile(FlmFields{}, patternData(384));
    writeBytes(dir / "m.flm", previous);
    MovieHeader header;
    initHeader(header, nullptr);
    {
        FlmWriter writer;
        ASSERT_EQ(writer.create(dir / "m.flm", header), FlmStatus::ok);
        EXPECT_EQ(dir.names(), std::set<std::string>{"m.flm"}) << "the new file has no name yet";
    }
    EXPECT_EQ(readBytes(dir / "m.flm"), previous);
    EXPECT_EQ(dir.names(), std::set<std::string>{"m.flm"});
}

TEST(FlmWriter, CreateRefusesDirectoriesAndMissingFolders)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    MovieHeader header;
    initHeader(header, nullptr);
    FlmWriter writer;
    EXPECT_EQ(fileExists(dir / "folder"), 2);
    EXPECT_EQ(writer.create(dir / "folder", header), FlmStatus::cannotCreate);
    EXPECT_EQ(writer.create(dir / "no-such-folder/m.flm", header), FlmStatus::cannotCreate);
    EXPECT_EQ(dir.names(), std::set<std::string>{"folder"});
}

TEST(FlmWriter, LongPathsAndLinksAreKeptWhole)
{
    TempDir dir;
    const std::string deep = dir / (std::string(100, 'd') + "/" + std::string(90, 'e'));
    std::filesystem::create_directories(deep);
    const std::string path = deep + "/" + std::string(120, 'n') + ".flm";
    ASSERT_GT(path.size(), 300u);
    FrameStore movie(16, 8, 2, 16, 0);
    MovieHeader header;
    initHeader(header, &movie);
    ASSERT_EQ(saveMovie(path, header, movie), FlmStatus::ok);
    EXPECT_EQ(fileExists(path), 1);
    MovieHeader again;
    EXPECT_TRUE(openMovie(path, again));

    // Saving onto a link replaces the file it points to; the link stays.
    std::filesystem::create_symlink(path, dir / "link.flm");
    ASSERT_EQ(saveMovie(dir / "link.flm", header, movie), FlmStatus::ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.flm"));
    EXPECT_EQ(readBytes(dir / "link.flm"), readBytes(path));
}

TEST(FlmWriter, MoviesMadeFrameByFrameGetTheirCountInTheHeader)
{
    TempDir dir;
    MovieHeader header;
    initHeader(header, nullptr);
    header.frameWidth = 24;
    header.frameHeight = 16;
    header.movieLength = 300;
    FlmWriter writer;
    ASSERT_EQ(writer.create(dir / "m.flm", header), FlmStatus::ok);
    // 384 bytes a frame: the 16 KB pieces meet across frames. A run of frames written at once
    // between single ones comes after what the single ones left in the buffer.
    const Bytes frames = patternData(384 * 100);
    for (int k = 0; k < 30; ++k)
        ASSERT_EQ(writer.writeFrame(frames.data() + k * 384), FlmStatus::ok);
    ASSERT_EQ(writer.writeFrames(frames.data() + 30 * 384, 40), FlmStatus::ok);
    for (int k = 70; k < 100; ++k)
        ASSERT_EQ(writer.writeFrame(frames.data() + k * 384), FlmStatus::ok);
    ASSERT_EQ(writer.commit(), FlmStatus::ok);
    FlmReader reader;
    ASSERT_EQ(reader.open(dir / "m.flm"), FlmStatus::ok);
    EXPECT_TRUE(reader.consistent());
    EXPECT_EQ(std::uint16_t{reader.header().frameCount}, 100);
    EXPECT_EQ(std::uint32_t{reader.header().movieLength}, 300u);
    const Bytes file = readBytes(dir / "m.flm");
    EXPECT_EQ(Bytes(file.begin() + 608, file.end()), frames);
}

TEST(FileExists, TellsFilesFromDirectories)
{
    TempDir dir;
    writeBytes(dir / "file", {1});
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(fileExists(dir / "file"), 1);
    EXPECT_EQ(fileExists(dir / "folder"), 2);
    EXPECT_EQ(fileExists(dir / "nothing"), 0);
    EXPECT_EQ(fileExists(""), 0);
}

} // namespace
} // namespace zentavio
