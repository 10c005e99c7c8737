/*
 * Follows a file that is written under another name and takes the target's place only at commit.
 * Each test creates one in a temporary folder, writes, then commits, abandons or destroys it, and
 * looks at both the target's bytes and the names left in the folder. Devices and pipes take
 * another path: they are written directly and must still be what they were.
 */
#include "platform/ReplacementFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileAccess.h"
#include "support/TestFiles.h"

namespace zentavio::platform {
namespace {

using namespace zentavio::test;

TEST(ReplacementFile, TheTargetChangesOnlyAtCommit)
{
    TempDir dir;
    writeBytes(dir / "t", {9, 9});
    ReplacementFile file;
    ASSERT_TRUE(file.create(dir / "t"));
    ASSERT_TRUE(file.write("abcd", 4));
    // Overwrites one byte of what was already written, so "abcd" becomes "aXcd".
    ASSERT_TRUE(file.writeAt(1, "X", 1));
    EXPECT_EQ(readBytes(dir / "t"), (Bytes{9, 9}));
    // Until the commit the new file lies beside the target, so the folder shows two names.
    EXPECT_EQ(dir.names().size(), 2u);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readBytes(dir / "t"), (Bytes{'a', 'X', 'c', 'd'}));
    EXPECT_EQ(dir.names(), std::set<std::string>{"t"});
}

TEST(ReplacementFile, AbandonAndDestructionRemoveTheNewFileOnly)
{
    TempDir dir;
    writeBytes(dir / "t", {1});
    {
        // Neither committed nor abandoned: leaving the block has to remove the new file through
        // the destructor.
        ReplacementFile file;
        ASSERT_TRUE(file.create(dir / "t"));
        ASSERT_TRUE(file.write("ab", 2));
    }
    ReplacementFile other;
    ASSERT_TRUE(other.create(dir / "new"));
    other.abandon();
    // After abandon() there is no file to write to, so writing fails.
    EXPECT_FALSE(other.write("x", 1));
    EXPECT_EQ(dir.names(), std::set<std::string>{"t"});
    EXPECT_EQ(readBytes(dir / "t"), (Bytes{1}));
}

TEST(ReplacementFile, ThePreviousFilesPermissionsStay)
{
    TempDir dir;
    // An uncommon mode is set so that the result cannot pass for the 0644 a new file gets under
    // the usual umask.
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
    // With no successful create() before it, a commit fails and creates nothing.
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
    // A replaced target would now be a regular file instead of a character device.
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
    // The buffer has room for four bytes, so a result of 2 shows that exactly the two written
    // bytes arrived.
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
        // The result is 0 only if creating works, writing 5,000 bytes against a limit of 1,000
        // fails, and the stored error is EFBIG. The error is read while the object still exists;
        // its destructor then removes the partial file.
        return file.create(dir / "t") && !file.write(bytes.data(), bytes.size()) && file.error() == EFBIG ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dir.names().empty());
}

} // namespace
} // namespace zentavio::platform
