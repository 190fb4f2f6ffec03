/*
 * Runs path joining, folder lookup, temporary files, per-user settings and atomic file replacement
 * against a real file system and checks what is left there. Tests built on DataRootTest work below
 * dataRoot() and compare paths or file contents with it; the joining, date and folder-name tests
 * need only a buffer. Most calls report 1 for success and 0 for refusal, so the tests check that
 * result as well as the buffer or file it leaves. The last test nests data roots and follows
 * QV700_DATA_DIR as each one ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "rdl/BasePath.h"
#include "rdl/MdlInfo.h"
#include "support/TestDataRoot.h"

namespace fs = std::filesystem;
using qv700test::DataRootTest;

namespace {

// Taken from the platform so that the expected paths hold wherever the test runs. The cast is
// needed because preferred_separator is a wide character on Windows.
const std::string sep(1, static_cast<char>(fs::path::preferred_separator));

// AecrbsAddPath extends the buffer in place, so the base is first copied into one of full path
// size, which it must fit with its terminator. A refusal becomes "<fail>", letting one string
// comparison check both the return value and the joined path.
std::string add(std::string base, const char* more)
{
    char path[QV700_PATH_BUF] = {};
    std::strcpy(path, base.c_str());
    return AecrbsAddPath(path, more) ? std::string(path) : std::string("<fail>");
}

}  // namespace

TEST(AecrbsAddPath, JoinsWithExactlyOneSeparator)
{
    // Either kind of slash on either side merges into one platform separator. An empty side adds
    // none: "" and "b" give "b", not a path starting at the root.
    struct Case {
        const char* base;
        const char* more;
        std::string expected;
    } cases[] = {
        {"a", "b", "a" + sep + "b"},
        {"a/", "b", "a" + sep + "b"},
        {"a", "/b", "a" + sep + "b"},
        {"a\\", "\\b", "a" + sep + "b"},
        // A backslash inside the added part separates folders.
        {"doc", "DT_KA\\ECR.htm", "doc" + sep + "DT_KA" + sep + "ECR.htm"},
        {"", "b", "b"},
        {"a", "", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(add(c.base, c.more), c.expected) << c.base << " + " << c.more;
}

TEST(AecrbsAddPath, RefusesAResultLongerThan260Characters)
{
    // The zero fill supplies the terminator, since memset writes 250 characters and no end. The
    // first join then gives 250 + 1 separator + 9 = 260 characters, exactly the limit.
    char path[QV700_PATH_BUF] = {};
    std::memset(path, 'x', 250);
    EXPECT_EQ(AecrbsAddPath(path, "123456789"), 1);  // 260 characters: fits
    EXPECT_EQ(std::strlen(path), 260u);
    const std::string before = path;
    // One more letter would also need a separator, making 262 characters. The refusal has to come
    // before anything is written, as the buffer is both input and output.
    EXPECT_EQ(AecrbsAddPath(path, "y"), 0);
    EXPECT_EQ(path, before);  // unchanged on failure
}

TEST(AecrbsGetNowDateTime, GivesTwelveDigits)
{
    // Room for twelve digits and the terminator. The '#' fill makes a position that was never
    // written fail the digit check below.
    char text[13];
    std::memset(text, '#', sizeof text);
    ASSERT_EQ(AecrbsGetNowDateTime(text), 1);
    ASSERT_EQ(std::strlen(text), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
}

TEST_F(DataRootTest, FoldersLiveUnderTheDataAndInstallRoots)
{
    // One buffer serves all the calls, so every call is asserted first: after a failure the test
    // stops instead of comparing an earlier path.
    char path[QV700_PATH_BUF];
    ASSERT_EQ(CBasePath::GetAppDataRootPath(path), 1);
    EXPECT_EQ(fs::path(path), dataRoot());
    ASSERT_EQ(CBasePath::GetDataBasePath(path), 1);
    EXPECT_EQ(fs::path(path), dataRoot() / "DATABASE");
    ASSERT_EQ(CBasePath::GetLocalTemporaryPath(path), 1);
    // Asking for the temporary folder must leave it existing, not just name it; callers can create
    // files there at once.
    EXPECT_TRUE(fs::is_directory(path));
    ASSERT_EQ(CBasePath::GetRegisterPath(path), 1);
    // The register and OES paths are recognised by a model folder inside them, so this needs an
    // install tree that holds QV710 and OES70.
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "QV710"));
    ASSERT_EQ(CBasePath::GetOesPath(path), 1);
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "OES70"));

    // The data folder option moves the store database.
    const fs::path elsewhere = dataRoot() / "elsewhere";
    // The chosen folder is used as it is, with no "DATABASE" added below it, unlike the default
    // location checked above.
    ASSERT_EQ(CMdlInfo::SetDataFolder(elsewhere.string().c_str()), 1);
    ASSERT_EQ(CBasePath::GetDataBasePath(path), 1);
    EXPECT_EQ(fs::path(path), elsewhere);
}

TEST(CBasePath, FolderNames)
{
    char name[QV700_PATH_BUF];
    // Store numbers are padded to three digits, 7 giving "STORE007". Store 0 is refused, and the
    // buffer is emptied so that the name from the previous call cannot be taken for a result.
    ASSERT_EQ(CBasePath::CreateStoreNoDirName(7, name), 1);
    EXPECT_STREQ(name, "STORE007");
    EXPECT_EQ(CBasePath::CreateStoreNoDirName(0, name), 0);
    EXPECT_STREQ(name, "");
    ASSERT_EQ(CBasePath::CreateModelNoDirName(name), 1);
    EXPECT_STREQ(name, "ECR");
    ASSERT_EQ(CBasePath::CreateOesModelNoDirName(name), 1);
    EXPECT_STREQ(name, "OES");
}

TEST_F(DataRootTest, TempFileNamesAreNewFiles)
{
    char folder[QV700_PATH_BUF];
    ASSERT_EQ(CBasePath::GetLocalTemporaryPath(folder), 1);
    char a[QV700_PATH_BUF], b[QV700_PATH_BUF];
    // The extension is given once with its dot and once without; both must end in ".BMP". The
    // first file already exists when the second name is made, which forces a different name.
    ASSERT_EQ(CBasePath::CreateTempFileName(folder, "RGE", ".BMP", a), 1);
    ASSERT_EQ(CBasePath::CreateTempFileName(folder, "RGE", "BMP", b), 1);
    EXPECT_STRNE(a, b);
    for (const char* p : {a, b}) {
        EXPECT_TRUE(fs::is_regular_file(p));
        EXPECT_EQ(fs::path(p).extension(), ".BMP");
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(fs::path(p).filename().string().rfind("RGE", 0), 0u);
    }
    // The folder is not created on demand: a missing one makes the call fail.
    EXPECT_EQ(CBasePath::CreateTempFileName((dataRoot() / "missing").string().c_str(), "X", ".T", a), 0);
}

TEST_F(DataRootTest, PerUserSettingsKeepTextsAsGiven)
{
    char text[261];
    // A setting never stored returns 0 and empties the text. A stored empty text, the last value
    // in the loop below, returns 1, so the return value tells the two apart.
    EXPECT_EQ(AecrbsGetRegistryCurrentUserSystemString(0, "SDCARD_DRV", text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // Outer blanks, quotes, '=' and ';' often have a meaning in key=value files. Each must come
    // back unchanged, while a text with a line break is refused further down.
    for (const char* value : {"E:", "  blanks kept  ", "\"quoted\"", "a=b;c", ""}) {
        ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "SDCARD_DRV", value), 1);
        ASSERT_EQ(AecrbsGetRegistryCurrentUserSystemString(0, "SDCARD_DRV", text, sizeof text), 1);
        EXPECT_STREQ(text, value);
    }
    EXPECT_EQ(AecrbsSetRegistryCurrentUserSystemString(0, "SDCARD_DRV", "two\nlines"), 0);

    // Four bytes hold three characters and the terminator, so "ABCDEFG" is cut to "ABC". A cut
    // text still counts as success.
    char small[4];
    AecrbsSetRegistryCurrentUserSystemString(0, "SDCARD_DRV", "ABCDEFG");
    ASSERT_EQ(AecrbsGetRegistryCurrentUserSystemString(0, "SDCARD_DRV", small, sizeof small), 1);
    EXPECT_STREQ(small, "ABC");

    // A missing number leaves the variable alone, so callers can preset a default; the text getter
    // empties its buffer instead. 4000000000 is above the largest signed 32-bit value, 2147483647,
    // and would come back wrong if handled as signed.
    uint32_t value = 77;
    EXPECT_EQ(AecrbsGetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", &value), 0);
    EXPECT_EQ(value, 77u);
    ASSERT_EQ(AecrbsSetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", 4000000000u), 1);
    ASSERT_EQ(AecrbsGetRegistryCurrentUserSystemValueDW(0, "USE_SDDRV", &value), 1);
    EXPECT_EQ(value, 4000000000u);

    ASSERT_EQ(CBasePath::SetBackupFolder("/backups/shop"), 1);
    ASSERT_EQ(CBasePath::GetBackupFolder(text), 1);
    EXPECT_STREQ(text, "/backups/shop");
}

TEST_F(DataRootTest, AtomicWritesReplaceWholeFilesOrNothing)
{
    const fs::path target = dataRoot() / "FILE001P.TXT";
    qv700test::writeFile(target, "old");
    // A second name of the old file: an in-place write would change it too;
    // a replacement puts a new file under the name and leaves it whole.
    const fs::path oldFile = dataRoot() / "old-link";
    fs::create_hard_link(target, oldFile);
    // The inode number tells whether the name now leads to a new file. The hard link keeps the old
    // inode in use, so its number cannot be given to the replacement and make the two look equal.
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    ASSERT_EQ(AecrbsWriteFileAtomic(target.string().c_str(), "new content", 11), 1);
    EXPECT_EQ(qv700test::readFile(target), "new content");
    EXPECT_EQ(qv700test::readFile(oldFile), "old");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    // The link has to go before the files are counted at the end of the test.
    fs::remove(oldFile);

    // Written from two pieces, the file is the one after the other.
    ASSERT_EQ(AecrbsWriteFileAtomicAfter(target.string().c_str(), "head,", 5, "body", 4), 1);
    EXPECT_EQ(qv700test::readFile(target), "head,body");
    // A null first piece is accepted with length 0 and adds nothing. With length 3 it is refused,
    // and the target must keep its content.
    ASSERT_EQ(AecrbsWriteFileAtomicAfter(target.string().c_str(), nullptr, 0, "new content", 11), 1);
    EXPECT_EQ(qv700test::readFile(target), "new content");
    EXPECT_EQ(AecrbsWriteFileAtomicAfter(target.string().c_str(), nullptr, 3, "x", 1), 0);
    EXPECT_EQ(qv700test::readFile(target), "new content");

    const fs::path copy = dataRoot() / "copy.txt";
    ASSERT_EQ(AecrbsCopyFileAtomic(target.string().c_str(), copy.string().c_str()), 1);
    EXPECT_EQ(qv700test::readFile(copy), "new content");

    // A missing source or folder fails and leaves the target as it was.
    EXPECT_EQ(AecrbsCopyFileAtomic((dataRoot() / "missing").string().c_str(), copy.string().c_str()), 0);
    EXPECT_EQ(qv700test::readFile(copy), "new content");
    // The folder "no" does not exist and is not created, so the write fails.
    EXPECT_EQ(AecrbsWriteFileAtomic((dataRoot() / "no" / "folder.txt").string().c_str(), "x", 1), 0);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataRoot()))
        ++files;
    EXPECT_EQ(files, 2u);  // FILE001P.TXT and copy.txt: no temporary file left behind
}

// A kept file holds the content of the moment it was kept, whatever the
// replacements of the original do afterwards; an old backup is replaced.
TEST_F(DataRootTest, AKeptFileStaysAsItWasWhenTheOriginalIsReplaced)
{
    const fs::path target = dataRoot() / "FILE002P.TXT";
    const fs::path backup = dataRoot() / "FILE002P.BAK";
    qv700test::writeFile(target, "first");
    qv700test::writeFile(backup, "stale backup");
    // The backup may share storage with the original only as long as later writes replace the
    // original and never change it in place. Writing, copying back from the backup and writing
    // again would each show up in the backup if one of them did.
    ASSERT_EQ(AecrbsKeepFileAs(target.string().c_str(), backup.string().c_str()), 1);
    EXPECT_EQ(qv700test::readFile(backup), "first");
    ASSERT_EQ(AecrbsWriteFileAtomic(target.string().c_str(), "second", 6), 1);
    ASSERT_EQ(AecrbsCopyFileAtomic(backup.string().c_str(), target.string().c_str()), 1);
    ASSERT_EQ(AecrbsWriteFileAtomic(target.string().c_str(), "third", 5), 1);
    EXPECT_EQ(qv700test::readFile(backup), "first");
    EXPECT_EQ(qv700test::readFile(target), "third");

    const fs::path other = dataRoot() / "other.bak";
    // With no source, the failed call must not leave an empty or partial file under the new name.
    EXPECT_EQ(AecrbsKeepFileAs((dataRoot() / "missing").string().c_str(), other.string().c_str()), 0);
    EXPECT_FALSE(fs::exists(other));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataRoot()))
        ++files;
    EXPECT_EQ(files, 2u);  // no temporary file left behind
}

TEST(TempDataRoot, ANestedRootGivesTheOuterRootBack)
{
    // Sets a known value first, so the result does not depend on the environment the tests were
    // started in. The roots end in reverse order: inner gives back outer's path, then outer gives
    // back "/outer/root".
    qv700test::ScopedEnv outside("QV700_DATA_DIR", "/outer/root");
    {
        qv700test::TempDataRoot outer;
        {
            qv700test::TempDataRoot inner;
            EXPECT_EQ(fs::path(std::getenv("QV700_DATA_DIR")), inner.path());
        }
        // Checked before use, because building a path from a null pointer is undefined.
        ASSERT_NE(std::getenv("QV700_DATA_DIR"), nullptr);
        EXPECT_EQ(fs::path(std::getenv("QV700_DATA_DIR")), outer.path());
    }
    ASSERT_NE(std::getenv("QV700_DATA_DIR"), nullptr);
    EXPECT_STREQ(std::getenv("QV700_DATA_DIR"), "/outer/root");
}
