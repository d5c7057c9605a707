/*
 * Checks how settings files are read, edited and saved, by writing exact bytes into a temporary
 * folder, loading them and comparing the bytes afterwards. Lookups must fall back to the caller's
 * default, and edits must leave the other lines as they were. The later tests make a save fail
 * through folder rights, a missing folder, a folder at the file's name or a size limit. Such a
 * save must throw, keep what was there and leave no temporary file behind.
 */
#include "params/ini_file.h"
#include "params/velto_error.h"
#include "file_size_limit.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

using velto::IniFile;

TEST(IniFile, ReadsTextAndIntegersWithDefaults)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    // Blanks around keys and values are dropped, and names match in any letter case.
    writeFile(path, "[Fade]\r\n  Style1Min = 42 \r\nempty=\r\n[strength]\r\nhex=0x1F\r\ndollar=$1F\r\n"
                    "bad=abc\r\nshort=0x\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("fade", "style1min", "d"), "42");
    // A key that is present but empty gives the empty text; the default is for missing keys.
    EXPECT_EQ(ini.readString("FADE", "EMPTY", "d"), "");
    EXPECT_EQ(ini.readString("fade", "missing", "d"), "d");
    EXPECT_EQ(ini.readString("nosection", "style1min", "d"), "d");
    // Both hexadecimal spellings give 1 * 16 + 15 = 31. Text that is no number, including a bare
    // "0x", gives the default.
    EXPECT_EQ(ini.readInteger("strength", "hex", 100), 31);
    EXPECT_EQ(ini.readInteger("strength", "dollar", 100), 31);
    EXPECT_EQ(ini.readInteger("strength", "bad", 100), 100);
    EXPECT_EQ(ini.readInteger("strength", "short", 100), 100);
    EXPECT_EQ(IniFile(dir.file("missing.ini")).readString("a", "b", "d"), "d");
}

TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[a]\nk=1\nk=2\n[b]\nk=3\n[a]\nk=4\nj=5\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("a", "k", ""), "1");
    // The first [a] has no j, so the lookup goes on to the second section of that name.
    EXPECT_EQ(ini.readString("a", "j", ""), "5");
    ini.writeString("a", "k", "9");
    ini.save();
    EXPECT_EQ(readFile(path), "[a]\nk=9\nk=2\n[b]\nk=3\n[a]\nk=4\nj=5\n");
}

TEST(IniFile, WritesInPlaceAppendsKeysToSectionsAndSectionsToTheEnd)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "; note\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2");
    IniFile ini(path);
    ini.writeString("a", "x", "10");
    // The new key goes after the section's last key, ahead of the blank line that separates it
    // from [b].
    ini.writeString("a", "z", "3");
    ini.writeInteger("c", "w", -4);
    ini.writeString("B", "y", "20");
    ini.save();
    // Added lines take the file's CRLF ends. The last line had no end and gains one, or "[c]"
    // would run on from "y=20".
    EXPECT_EQ(readFile(path), "; note\r\n[a]\r\nx=10\r\nz=3\r\n\r\n[b]\r\ny=20\r\n[c]\r\nw=-4\r\n");
}

TEST(IniFile, ToleratesAnyContentWithoutCrashing)
{
    TempDir dir;
    std::mt19937 random(7);
    std::string noise(100000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // Random bytes, embedded NULs kept by an explicit length, a number of fifty million digits, an
    // unclosed header and empty names. None holds a usable integer for the key, so each must give
    // 40.
    const std::string contents[] = {
        noise,
        std::string("[fade]\0\nstyle1min=4\0 2\n", 24),
        "[fade]\nstyle1min=" + std::string(50'000'000, '7'),
        "[fade",
        "=\n[]\n[=]\n=x\n",
    };
    for (const std::string& content : contents) {
        const std::string path = dir.file("s.ini");
        writeFile(path, content);
        const IniFile ini(path);
        (void)ini.readString("fade", "style1min", "40");
        EXPECT_EQ(ini.readInteger("fade", "style1min", 40), 40);
        EXPECT_EQ(readFile(path), content);
    }
}

// Runs what in a process without the right to write into read-only
// folders: as root, a child that has become a user without rights (root
// writes anywhere); otherwise this process. The child's failures are its status.
bool asUserWithoutRights(const std::function<bool()>& what)
{
    if (geteuid() != 0) return what();
    const pid_t child = fork();
    // The group is given up first, since a process that is no longer root may not change it. The
    // status is 0 only if both changes and the call succeed.
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && what() ? 0 : 1);
    int status = 0;
    // A child killed by a signal counts as a failure too.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(IniFile, FailedSaveLeavesThePreviousFileAndNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[a]\nk=1\n");
    using std::filesystem::perms;
    // Reading and entering stay allowed but creating names does not, so the file loads and the
    // save has nowhere to put a new one.
    std::filesystem::permissions(dir.path(), perms::owner_read | perms::owner_exec | perms::group_read |
                                                 perms::group_exec | perms::others_read | perms::others_exec);
    EXPECT_TRUE(asUserWithoutRights([&path] {
        IniFile ini(path);
        ini.writeString("a", "k", "2");
        try {
            ini.save();
        } catch (const velto::Error& error) {
            // The result is returned instead of checked here, because a failed expectation inside
            // a forked child would not reach the parent's test result.
            return error.what() == "Unable to write to " + path;
        }
        return false;
    }));
    // Without the right to write, nothing in the folder could be removed afterwards.
    std::filesystem::permissions(dir.path(), perms::owner_all);
    EXPECT_EQ(readFile(path), "[a]\nk=1\n");
    EXPECT_EQ(dir.entryCount(), 1);
}

TEST(IniFile, SaveIntoAMissingFolderFailsWithTheFullName)
{
    TempDir dir;
    const std::string path = dir.file("no/such/s.ini");
    IniFile ini(path);
    ini.writeString("a", "k", "1");
    try {
        ini.save();
        FAIL();
    } catch (const velto::Error& error) {
        // The message names the file asked for, not a temporary one.
        EXPECT_EQ(error.what(), "Unable to write to " + path);
    }
}

TEST(IniFile, AFolderInPlaceOfTheFileReadsAsDefaultsAndRefusesToSave)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    std::filesystem::create_directory(path);
    IniFile ini(path);
    EXPECT_EQ(ini.readString("a", "k", "d"), "d");
    ini.writeString("a", "k", "1");
    EXPECT_THROW(ini.save(), velto::Error);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(dir.entryCount(), 1);
}

TEST(IniFile, SaveThatRunsOutOfSpaceKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[a]\nk=1\n");
    IniFile ini(path);
    // 200000 bytes against a limit of 4096 make the write fail partway through.
    ini.writeString("a", "k", std::string(200000, 'v'));
    {
        const FileSizeLimit full(4096);
        EXPECT_THROW(ini.save(), velto::Error);
    }
    EXPECT_EQ(readFile(path), "[a]\nk=1\n");
    EXPECT_EQ(dir.entryCount(), 1);
}
