#include "platform/kernel/ReplacementFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/FileAccess.h"
#include "support/DiskWaits.h"
#include "support/RefusedOpens.h"
#include "support/TestFiles.h"

namespace zentavio::platform {
namespace {

using namespace zentavio::test;

using Sync = ReplacementFile::Sync;
using Way = ReplacementFile::Way;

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
        for (Sync sync : {Sync::whenReplacing, Sync::never}) {
            const ino_t before = inodeOf(dir / "t");
            const Bytes old = readBytes(dir / "t");
            ReplacementFile file;
            ASSERT_TRUE(file.create(dir / "t"));
            EXPECT_EQ(file.way(), c.way);
            ASSERT_TRUE(file.write("abcd", 4));
            ASSERT_TRUE(file.writeAt(1, "X", 1));
            EXPECT_EQ(readBytes(dir / "t"), old);
            EXPECT_EQ(dir.names().size(), c.namesWhileWriting);
            ASSERT_TRUE(file.commit(sync));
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
        EXPECT_FALSE(file.commit(Sync::never));
        EXPECT_EQ(file.error(), EEXIST);
        EXPECT_EQ(readBytes(dir / "new"), (Bytes{7}));
        EXPECT_EQ(dir.names(), (std::set<std::string>{"old", "new"}));

        ASSERT_TRUE(file.create(dir / "newer", false, false));
        ASSERT_TRUE(file.write("abcd", 4));
        ASSERT_TRUE(file.commit(Sync::never));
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
    ASSERT_TRUE(file.commit(Sync::whenReplacing));
    EXPECT_EQ(readBytes(dir / "t"), (Bytes{'a', 'X', 'c', 'd'})) << "the old file's longer end is cut";
    EXPECT_EQ(inodeOf(dir / "t"), before);
    EXPECT_EQ(dir.names(), std::set<std::string>{"t"});
}

// What a process that is gone left beside a target goes with the next commit of that target, by
// every writer: a movie's, a stream's, a picture's new or replacing; what a running process has
// there, and what belongs to other targets, stays.
TEST(ReplacementFile, TheNextCommitRemovesWhatAKilledWriterLeft)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    struct Case {
        const char* name;
        Sync sync;
        bool fresh;
        bool existing;
    };
    for (const Case& c : {Case{"a movie", Sync::whenReplacing, false, true},
                          Case{"a stream", Sync::never, false, true},
                          Case{"a new picture", Sync::never, true, false},
                          Case{"a picture over an old one", Sync::never, true, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string dead = ".t." + std::to_string(gone) + "-0.part";
        const std::string running = ".t." + std::to_string(::getppid()) + "-0.part";
        const std::string other = ".u." + std::to_string(gone) + "-0.part";
        const std::string longer = ".t.x." + std::to_string(gone) + "-0.part";
        for (const std::string& name : {dead, running, other, longer})
            writeBytes(dir / name, {1});
        if (c.existing)
            writeBytes(dir / "t", {9});
        ReplacementFile file;
        ASSERT_TRUE(c.fresh ? file.createFresh(dir / "t") : file.create(dir / "t"));
        ASSERT_TRUE(file.write("x", 1));
        ASSERT_TRUE(file.commit(c.sync));
        EXPECT_EQ(dir.names(), (std::set<std::string>{"t", running, other, longer}));
    }
}

// A file that replaces another waits for the disk before the rename puts it in place, and for the
// folder after it, so that a crash leaves one of the two; a new file, and anything that can be made
// again, never waits.
TEST(ReplacementFile, OnlyAReplacementWaitsForTheDisk)
{
    struct Case {
        const char* name;
        bool existing;
        int unnamedError;
        bool fresh;
        Sync sync;
        std::vector<std::string> waits; // "data" with the target as it then was, "folder"
    };
    const Case cases[] = {
        {"a movie over a movie", true, 0, false, Sync::whenReplacing, {"data old", "folder new"}},
        {"... without unnamed files", true, EOPNOTSUPP, false, Sync::whenReplacing, {"data old", "folder new"}},
        {"a new movie", false, 0, false, Sync::whenReplacing, {}},
        {"... without unnamed files", false, EOPNOTSUPP, false, Sync::whenReplacing, {}},
        {"a stream over a file", true, 0, false, Sync::never, {}},
        {"a new picture", false, 0, true, Sync::never, {}},
        {"a picture over a file", true, 0, true, Sync::never, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RefusedOpens refusals({dir.path(), c.unnamedError, 0, ""});
        if (c.existing)
            writeBytes(dir / "t", {'o', 'l', 'd'});
        const DiskWaits spy([&] {
            const Bytes now = readBytes(dir / "t");
            return std::string(now.begin(), now.end());
        });
        ReplacementFile file;
        ASSERT_TRUE(c.fresh ? file.createFresh(dir / "t") : file.create(dir / "t"));
        ASSERT_TRUE(file.write("new", 3));
        ASSERT_TRUE(file.commit(c.sync));
        std::vector<std::string> seen;
        for (const DiskWaits::Wait& w : spy.waits()) {
            seen.push_back((w.folder ? "folder " : "data ") + w.seen);
            EXPECT_TRUE(w.folder || w.fileSize == 3) << "the new file is whole when it is waited for";
        }
        EXPECT_EQ(seen, c.waits);
        EXPECT_EQ(readBytes(dir / "t"), (Bytes{'n', 'e', 'w'}));
    }
}

// A file written under its own name from the start: only where nothing had that name. A write
// that fails and an abandoned file are removed; a file of that name is replaced only once the new
// one is whole, as by create.
TEST(ReplacementFile, AFreshFileHasItsNameFromTheStart)
{
    TempDir dir;
    ReplacementFile file;
    ASSERT_TRUE(file.createFresh(dir / "p"));
    EXPECT_EQ(file.way(), Way::fresh);
    ASSERT_TRUE(file.write("ab", 2));
    EXPECT_EQ(readBytes(dir / "p"), (Bytes{'a', 'b'}));
    ASSERT_TRUE(file.commit(Sync::never));
    EXPECT_EQ(dir.names(), std::set<std::string>{"p"});

    ReplacementFile over;
    ASSERT_TRUE(over.createFresh(dir / "p"));
    EXPECT_NE(over.way(), Way::fresh);
    ASSERT_TRUE(over.write("c", 1));
    EXPECT_EQ(readBytes(dir / "p"), (Bytes{'a', 'b'}));
    over.abandon();
    EXPECT_EQ(readBytes(dir / "p"), (Bytes{'a', 'b'}));

    {
        ReplacementFile dropped;
        ASSERT_TRUE(dropped.createFresh(dir / "q"));
        ASSERT_TRUE(dropped.write("q", 1));
    }
    EXPECT_EQ(dir.names(), std::set<std::string>{"p"});

    const int limited = runWithFileSizeLimit(1000, [&] {
        failWritesBeyondFileSizeLimit();
        ReplacementFile big;
        const std::vector<char> bytes(5000, 'x');
        return big.createFresh(dir / "big") && !big.write(bytes.data(), bytes.size()) && big.error() == EFBIG ? 0 : 1;
    });
    EXPECT_EQ(limited, 0);
    EXPECT_EQ(dir.names(), std::set<std::string>{"p"});
}

// A save written in place over its old file, in a folder that takes no new file: once any of the
// old file is overwritten, a failure deletes it where the folder lets it go, and cuts it to the
// bytes written where it does not. Nothing written yet, the old file stays as it was.
TEST(ReplacementFile, AFailedWriteInPlaceLeavesNoMixedFile)
{
    TempDir dir;
    const Bytes old(3000, 'o');
    for (bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "a folder that lets files go" : "an immutable folder");
        writeBytes(dir / "t", old);
        RefusedOpens refusals({dir.path(), EACCES, EACCES, ""});
        const ImmutableFolder immutable(letsGo ? std::string() : dir.path());
        if (!letsGo && !immutable.able())
            GTEST_SKIP() << "the file system here takes no immutable flag";
        const int result = runWithFileSizeLimit(1000, [&] {
            failWritesBeyondFileSizeLimit();
            ReplacementFile file;
            const std::vector<char> bytes(2000, 'n');
            if (!file.create(dir / "t", true) || file.way() != Way::inPlace || file.write(bytes.data(), bytes.size()))
                return 1;
            file.abandon();
            return file.remains() == (letsGo ? ReplacementFile::Remains::deleted : ReplacementFile::Remains::cut) ? 0 : 2;
        });
        EXPECT_EQ(result, 0);
        if (letsGo) {
            EXPECT_TRUE(dir.names().empty());
        } else {
            EXPECT_EQ(readBytes(dir / "t"), Bytes(1000, 'n'));
        }
    }
    writeBytes(dir / "t", old);
    RefusedOpens refusals({dir.path(), EACCES, EACCES, ""});
    ReplacementFile untouched;
    ASSERT_TRUE(untouched.create(dir / "t", true));
    untouched.abandon();
    EXPECT_EQ(untouched.remains(), ReplacementFile::Remains::untouched);
    EXPECT_EQ(readBytes(dir / "t"), old);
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
    ASSERT_TRUE(file.commit(Sync::never));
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
    EXPECT_FALSE(file.commit(Sync::never));
    EXPECT_TRUE(dir.names().empty());
}

TEST(ReplacementFile, DevicesAndPipesAreWrittenNotReplaced)
{
    TempDir dir;
    ReplacementFile device;
    ASSERT_TRUE(device.create("/dev/null"));
    ASSERT_TRUE(device.write("abc", 3));
    ASSERT_TRUE(device.commit(Sync::whenReplacing));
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
    ASSERT_TRUE(pipe.commit(Sync::never));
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
