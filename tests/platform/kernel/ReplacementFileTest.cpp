#include "platform/kernel/ReplacementFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/FileAccess.h"
#include "support/RefusedOpens.h"
#include "support/TestFiles.h"

namespace zentavio::platform {
namespace {

using namespace zentavio::test;

ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The ways a new file is made: the file system's own unnamed files, or a hidden name where the
// file system or the kernel lacks them.
struct NewFileWay {
    const char* name;
    int unnamedError;
    ReplacementFile::Way way;
    std::size_t namesWhileWriting;
};

// The new file has no name while it is written where the file system can make one so, a hidden
// name where it cannot; either way the target changes only at the commit, to a new file.
TEST(ReplacementFile, TheTargetChangesOnlyAtCommit)
{
    for (const NewFileWay& c : {NewFileWay{"unnamed", 0, ReplacementFile::Way::unnamed, 1},
                                NewFileWay{"no O_TMPFILE in this file system", EOPNOTSUPP, ReplacementFile::Way::named, 2},
                                NewFileWay{"a kernel without O_TMPFILE", EISDIR, ReplacementFile::Way::named, 2}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RefusedOpens refusals({dir.path(), c.unnamedError, 0, ""});
        writeBytes(dir / "t", {9, 9, 9, 9, 9, 9});
        for (bool durable : {true, false}) {
            const ino_t before = inodeOf(dir / "t");
            const Bytes old = readBytes(dir / "t");
            ReplacementFile file;
            ASSERT_TRUE(file.create(dir / "t"));
            EXPECT_EQ(file.way(), c.way);
            ASSERT_TRUE(file.write("abcd", 4));
            ASSERT_TRUE(file.writeAt(1, "X", 1));
            EXPECT_EQ(readBytes(dir / "t"), old);
            EXPECT_EQ(dir.names().size(), c.namesWhileWriting);
            ASSERT_TRUE(file.commit(durable));
            EXPECT_EQ(readBytes(dir / "t"), (Bytes{'a', 'X', 'c', 'd'}));
            EXPECT_EQ(dir.names(), std::set<std::string>{"t"});
            EXPECT_NE(inodeOf(dir / "t"), before) << "a new file in the old one's place";
        }
    }
}

// Where replacing is not allowed, an existing file is refused at once, and a file that appears
// while the new one is written stays as it is: the commit fails with EEXIST and leaves nothing.
TEST(ReplacementFile, WithoutLeaveToReplaceNoFileIsWrittenOver)
{
    for (const NewFileWay& c : {NewFileWay{"unnamed", 0, ReplacementFile::Way::unnamed, 1},
                                NewFileWay{"no O_TMPFILE in this file system", EOPNOTSUPP, ReplacementFile::Way::named, 2}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RefusedOpens refusals({dir.path(), c.unnamedError, 0, ""});
        writeBytes(dir / "old", {9});
        ReplacementFile file;
        EXPECT_FALSE(file.create(dir / "old", false, false));
        EXPECT_EQ(file.error(), EEXIST);

        ASSERT_TRUE(file.create(dir / "new", false, false));
        EXPECT_EQ(file.way(), c.way);
        ASSERT_TRUE(file.write("abcd", 4));
        writeBytes(dir / "new", {7}); // made by another program meanwhile
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), EEXIST);
        EXPECT_EQ(readBytes(dir / "new"), (Bytes{7}));
        EXPECT_EQ(dir.names(), (std::set<std::string>{"old", "new"}));

        ASSERT_TRUE(file.create(dir / "newer", false, false));
        ASSERT_TRUE(file.write("abcd", 4));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(readBytes(dir / "newer"), (Bytes{'a', 'b', 'c', 'd'}));
    }
}

// A folder that may not take a new file, while its file may be written: the file is written in
// place when the writer allows it (a save, as the program always saved), refused otherwise.
TEST(ReplacementFile, AFolderThatTakesNoNewFileIsWrittenInPlace)
{
    TempDir dir;
    RefusedOpens refusals({dir.path(), EACCES, EACCES, ""});
    writeBytes(dir / "t", {9, 9, 9, 9, 9, 9});
    const ino_t before = inodeOf(dir / "t");

    ReplacementFile refused;
    EXPECT_FALSE(refused.create(dir / "t"));
    EXPECT_EQ(refused.error(), EACCES);
    EXPECT_FALSE(refused.create(dir / "new", true)) << "nothing there to write in place";
    EXPECT_EQ(refused.error(), EACCES);

    ReplacementFile file;
    ASSERT_TRUE(file.create(dir / "t", true));
    EXPECT_EQ(file.way(), ReplacementFile::Way::inPlace);
    ASSERT_TRUE(file.write("abcd", 4));
    ASSERT_TRUE(file.writeAt(1, "X", 1));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readBytes(dir / "t"), (Bytes{'a', 'X', 'c', 'd'})) << "the old file's longer end is cut";
    EXPECT_EQ(inodeOf(dir / "t"), before);
    EXPECT_EQ(dir.names(), std::set<std::string>{"t"});
}

// What a process that is gone left beside a target goes with the next durable save of that
// target; what a running process has there, and what belongs to other targets, stays.
TEST(ReplacementFile, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    TempDir dir;
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = ".t." + std::to_string(gone) + "-0.part";
    const std::string running = ".t." + std::to_string(::getppid()) + "-0.part";
    const std::string other = ".u." + std::to_string(gone) + "-0.part";
    for (const std::string& name : {dead, running, other})
        writeBytes(dir / name, {1});
    writeBytes(dir / "t", {9});
    for (bool durable : {false, true}) {
        ReplacementFile file;
        ASSERT_TRUE(file.create(dir / "t"));
        ASSERT_TRUE(file.write("x", 1));
        ASSERT_TRUE(file.commit(durable));
        EXPECT_EQ(dir.names().count(dead), durable ? 0u : 1u) << (durable ? "a save" : "an export");
    }
    EXPECT_EQ(dir.names(), (std::set<std::string>{"t", running, other}));
}

TEST(ReplacementFile, AbandonAndDestructionRemoveTheNewFileOnly)
{
    TempDir dir;
    writeBytes(dir / "t", {1});
    for (int unnamedError : {0, EOPNOTSUPP}) {
        RefusedOpens refusals({dir.path(), unnamedError, 0, ""});
        ReplacementFile file;
        ASSERT_TRUE(file.create(dir / "t"));
        ASSERT_TRUE(file.write("ab", 2));
    }
    ReplacementFile other;
    ASSERT_TRUE(other.create(dir / "new"));
    other.abandon();
    EXPECT_FALSE(other.write("x", 1));
    EXPECT_EQ(dir.names(), std::set<std::string>{"t"});
    EXPECT_EQ(readBytes(dir / "t"), (Bytes{1}));
}

TEST(ReplacementFile, ThePreviousFilesPermissionsStay)
{
    TempDir dir;
    writeBytes(dir / "t", {1});
    ::chmod((dir / "t").c_str(), 0604);
    ReplacementFile file;
    ASSERT_TRUE(file.create(dir / "t"));
    ASSERT_TRUE(file.commit());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST(ReplacementFile, DirectoriesAndMissingFoldersCannotBeTargets)
{
    TempDir dir;
    ReplacementFile file;
    EXPECT_FALSE(file.create(dir.path()));
    EXPECT_FALSE(file.create(dir.path() + "/"));
    EXPECT_FALSE(file.create(dir / "missing/t"));
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(dir.names().empty());
}

TEST(ReplacementFile, DevicesAndPipesAreWrittenNotReplaced)
{
    TempDir dir;
    ReplacementFile device;
    ASSERT_TRUE(device.create("/dev/null"));
    ASSERT_TRUE(device.write("abc", 3));
    ASSERT_TRUE(device.commit());
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The reading end is opened in the background, so that opening for writing does not wait.
    const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReplacementFile pipe;
    ASSERT_TRUE(pipe.create(dir / "pipe"));
    ASSERT_TRUE(pipe.write("xy", 2));
    ASSERT_TRUE(pipe.commit());
    char got[4] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 2);
    ::close(reader);
    EXPECT_EQ(dir.names(), std::set<std::string>{"pipe"});
}

TEST(ReplacementFile, AWriteBeyondTheFileSizeLimitFails)
{
    TempDir dir;
    const int result = runWithFileSizeLimit(1000, [&] {
        failWritesBeyondFileSizeLimit();
        ReplacementFile file;
        const std::vector<char> bytes(5000, 'x');
        return file.create(dir / "t") && !file.write(bytes.data(), bytes.size()) && file.error() == EFBIG ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dir.names().empty());
}

} // namespace
} // namespace zentavio::platform
