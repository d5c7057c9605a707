// Settings and snapshot files that are not what they seem, crashes that
// leave files behind, and two windows on one settings file.
#include "params/atomic_file.h"
#include "params/ini_file.h"
#include "params/settings_slots.h"
#include "params/str_to_int.h"
#include "params/velto_error.h"
#include "export/png_writer.h"
#include "ui/model/main_window_model.h"
#include "fake_host.h"
#include "fixed_clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

using namespace velto;
namespace fs = std::filesystem;

namespace {

// Returns the message of a failed save, or an empty text when the save succeeds, so a save that
// wrongly works fails the caller's comparison.
std::string saveFailure(IniFile& ini)
{
    try {
        ini.save();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// The child is reaped before its number is returned: an unreaped one would stay in the process
// table and could still pass for a live process.
pid_t deadProcessId()
{
    const pid_t child = ::fork();
    // Leaves by _exit so that the child does not run the test program's exit handlers or flush its
    // copied output buffers.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(HostileFiles, SpecialFilesReadAsDefaultsAndAreNeverSavedOver)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini");
    // Nobody writes to this pipe, so an ordinary open for reading would block for ever; /dev/zero
    // opens but never ends.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.file("zero.ini");
    fs::create_symlink("/dev/zero", zero);
    for (const std::string& path : {fifo, zero}) {
        IniFile ini(path);  // returns at once: no blocking open, no endless read
        EXPECT_EQ(ini.readString("fade", "style1min", "40"), "40");
        ini.writeString("fade", "style1min", "1");
        EXPECT_EQ(saveFailure(ini), "Unable to write to " + path);
    }
    struct stat status {};
    // The refused saves must not have put a regular file in place of the pipe or the link.
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(fs::is_symlink(zero));
    Canvas canvas;
    canvas.CanvasSpaz();
    // The PNG writer keeps the same rule as the settings: a pipe at the target name is an error
    // and stays a pipe.
    EXPECT_THROW(writeCanvasPng(canvas, fifo), Error);
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(HostileFiles, AFifoSettingsFileDoesNotHangStartUp)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("velto022.ini").c_str(), 0600), 0);
    FakeHost host;
    FixedClock clock{{2025, 1, 1, 1, 1, 1, 1}};
    MainWindowModel model{dir.file("velto022"), host, clock};
    try {
        model.FormCreate();
        ADD_FAILURE() << "the start-up save should fail";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + dir.file("velto022.ini"));
    }
    // Start-up threw at its save, after the defaults had reached the panel.
    EXPECT_EQ(model.document.params.labelFadeMin.text, "40");
}

TEST(HostileFiles, AHugeSettingsFileIsNotReadWholeAndTheMessageSaysWhy)
{
    TempDir dir;
    const std::string path = dir.file("big.ini");
    // The two lines before the filler take 7 + 12 = 19 bytes, so the file is 19 bytes over the
    // limit.
    writeFile(path, "[fade]\nstyle1min=7\n" + std::string(IniFile::maxSettingsBytes, ';'));
    IniFile ini(path);
    // The default comes back although the key stands in the first bytes: a file that is too large
    // is not used in part.
    EXPECT_EQ(ini.readString("fade", "style1min", "40"), "40");
    EXPECT_NE(saveFailure(ini).find("larger than 8 MB"), std::string::npos);
    // An unchanged size shows that the refused save did not cut the file short.
    EXPECT_EQ(fs::file_size(path), IniFile::maxSettingsBytes + 19);
}

TEST(HostileFiles, AByteOrderMarkAndStrayCarriageReturnsSurviveSaves)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    // Mixes LF and CRLF line ends, and one line has an additional CR before its CRLF. Each must
    // keep its own form.
    const std::string original = "\xEF\xBB\xBF[fade]\nstyle1min=7\nnote=a\r\r\n[b]\r\nk=1\n";
    writeFile(path, original);
    // Each round loads what the last one saved, so a byte added or lost per save would add up and
    // show in the final comparison.
    for (int save = 0; save < 3; ++save) {
        IniFile ini(path);
        EXPECT_EQ(ini.readString("fade", "style1min", "40"), "7");
        ini.writeString("fade", "style1min", "7");
        ini.save();
    }
    EXPECT_EQ(readFile(path), original);
}

TEST(HostileFiles, AValueEndingInACarriageReturnIsWrittenBackAsRead)
{
    // "2999\r\t" trims to a value ending in CR; written back bare, that CR
    // would pass for the line's end and the next save would add another.
    TempDir dir;
    const std::string path = dir.file("s.ini");
    writeFile(path, "[fade]\nstyle1range=2999\r\t\n");
    std::string value = IniFile(path).readString("fade", "style1range", "");
    EXPECT_EQ(value, "2999\r");
    std::string saved;
    for (int save = 0; save < 3; ++save) {
        IniFile ini(path);
        ini.writeString("fade", "style1range", value);
        // This key is not in the file at first, so both replacing a line and adding one are tried
        // with the trailing CR.
        ini.writeString("fade", "style1min", value);
        ini.save();
        // The first save changes the file by adding a key; from the second on, the bytes must stay
        // the same.
        if (save > 0) {
            EXPECT_EQ(readFile(path), saved);
        }
        saved = readFile(path);
        EXPECT_EQ(IniFile(path).readString("fade", "style1range", ""), value);
        EXPECT_EQ(IniFile(path).readString("fade", "style1min", ""), value);
    }
}

TEST(HostileFiles, ASymbolicLinkToTheSettingsFileStaysALink)
{
    TempDir dir;
    fs::create_directory(dir.path() / "dotfiles");
    writeFile(dir.file("dotfiles/velto022.ini"), "[fade]\nstyle1min=7\n");
    // The target is relative, so it is resolved from the link's folder and not from the working
    // directory.
    fs::create_symlink("dotfiles/velto022.ini", dir.file("velto022.ini"));
    IniFile ini(dir.file("velto022.ini"));
    ini.writeString("fade", "style1min", "8");
    ini.save();
    EXPECT_TRUE(fs::is_symlink(dir.file("velto022.ini")));
    EXPECT_EQ(readFile(dir.file("dotfiles/velto022.ini")), "[fade]\nstyle1min=8\n");
    // The folder and the link; a temporary file left beside the link would make three.
    EXPECT_EQ(dir.entryCount(), 2);
}

// In a shared sticky folder (as /tmp) a link planted by another user at a
// name this program writes is not followed: the file it points at stays as
// it was. The user's own links there are followed as anywhere.
TEST(HostileFiles, LinksPlantedByOthersInASharedFolderAreNotFollowed)
{
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root (lchown)";
    TempDir dir;
    const fs::path shared = dir.path() / "shared";
    // Mode 01777 below makes the folder writable by everyone and sets the sticky bit; root is made
    // its owner.
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    ::chown(shared.c_str(), 0, 0);
    writeFile(dir.file("victim.txt"), "the victim's text");
    const std::string planted = (shared / "velto02220250101_00_00_00__000.png").string();
    fs::create_symlink(dir.file("victim.txt"), planted);
    // lchown changes the owner of the link itself, where chown would follow it to the victim's
    // file.
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(mayFollowLink(planted));
    EXPECT_EQ(replaceFileWhole(planted, "png bytes"), EACCES);
    // A placement that asks for a new name fails because the name is taken, even though it is
    // taken by a link.
    EXPECT_EQ(writeFileWhole(planted, "png bytes", Placement::NewName), EEXIST);
    EXPECT_EQ(readFile(dir.file("victim.txt")), "the victim's text");
    // The folder's owner may link (the kernel's rule), and so may the user.
    ASSERT_EQ(::lchown(planted.c_str(), 0, 0), 0);
    EXPECT_EQ(replaceFileWhole(planted, "png bytes"), 0);
    EXPECT_EQ(readFile(dir.file("victim.txt")), "png bytes");
    // Outside a sticky folder, anyone's link is followed.
    const std::string elsewhere = dir.file("link.txt");
    fs::create_symlink(dir.file("victim.txt"), elsewhere);
    ASSERT_EQ(::lchown(elsewhere.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(mayFollowLink(elsewhere));
}

TEST(HostileFiles, ACrashedRunsTemporariesGoAtStartUpAndSavesLeaveNone)
{
    TempDir dir;
    const pid_t dead = deadProcessId();
    char machine[256] = {};
    // One byte is held back from the zeroed buffer, so the name ends in a NUL even if it is cut
    // short.
    ASSERT_EQ(::gethostname(machine, sizeof machine - 1), 0);
    // A temporary is named by a dot, its target, this marker, the machine, the process and a
    // counter: on a machine "box", process 4242 would leave
    // ".velto022.ini.velto022-tmp-box-4242_0".
    const std::string ours = std::string(".velto022-tmp-") + machine + "-";
    const std::string stale[] = {".velto022.ini" + ours + std::to_string(dead) + "_0",
                                 ".velto02220250101.png" + ours + std::to_string(dead) + "_12"};
    // Another program's files named much like them, a live run's, and one
    // of another machine sharing the folder, whose processes are not seen here.
    const std::string kept[] = {
        ".velto022.ini.tmp" + std::to_string(dead) + "_0", ".velto02220250101.png.part" + std::to_string(dead) + "_12",
        ".velto022.ini" + ours + std::to_string(::getpid()) + "_5",
        ".velto022.ini.velto022-tmp-" + std::string(machine) + "x-" + std::to_string(dead) + "_1",
        "notes" + ours + std::to_string(dead) + "_1"};
    for (const auto& name : stale) writeFile(dir.file(name), "half");
    // In turn these have another marker (the first two), a live process, another machine's name,
    // and a beginning that is not the program's own.
    for (const auto& name : kept) writeFile(dir.file(name), "mine");
    FakeHost host;
    FixedClock clock{{2025, 1, 1, 1, 1, 1, 1}};
    MainWindowModel model{dir.file("velto022"), host, clock};
    model.FormCreate();
    model.btnSaveClick();
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    // The settings file, the PNG, its sidecar and record, the lock, and the
    // state folder that lists recent pictures.
    EXPECT_EQ(dir.entryCount(), 6 + 5);
}

TEST(HostileFiles, TwoWindowsOnOneSettingsFileKeepEachOthersSaves)
{
    TempDir dir;
    const std::string path = dir.file("velto022.ini");
    // Each thread has its own parameters and slots, as two windows would; they share nothing but
    // the path.
    const auto saveSlotRepeatedly = [&path](int style) {
        ParameterSet params;
        SettingsSlots slots(params, path);
        for (int k = 0; k < 40; ++k) {
            params.labelWidth.text = std::to_string(k);
            slots.WriteIniFile(slotName(style), "");
        }
    };
    std::thread first(saveSlotRepeatedly, 1), second(saveSlotRepeatedly, 2);
    first.join();
    second.join();
    const IniFile ini(path);
    // Each thread's last value is 39. A save that wrote back a stale copy of the other slot could
    // leave an older number there.
    EXPECT_EQ(ini.readString("width", "style1width", ""), "39");
    EXPECT_EQ(ini.readString("width", "style2width", ""), "39");
}

TEST(HostileFiles, ANulInAValueStaysInTheErrorsMessage)
{
    try {
        // The length is given because a plain C string would end at the NUL, leaving "50". The
        // literal is split because "\00" would be read as one octal escape.
        strToInt(std::string("50\0"
                             "0",
                             4));
        FAIL();
    } catch (const Error& error) {
        // 35 counts the NUL and both quotes: 4 characters in the first piece and 31 in the second.
        EXPECT_EQ(error.message(), std::string("'50\0"
                                               "0' is not a valid integer value",
                                               35));
    }
}
