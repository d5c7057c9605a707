/*
 * Checks where settings, snapshots, state and palettes are kept, first as pure path arithmetic on
 * made-up paths, then by driving a window model over a temporary home and looking at the disk. The
 * second test feeds the locations to the model, so it also covers when the folders come into
 * being.
 */
#include "ui/model/file_locations.h"
#include "ui/model/main_window_model.h"
#include "fake_host.h"
#include "fixed_clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velto;

TEST(FileLocations, PortableBesideAWritableExecutableElsePerUser)
{
    // A path under /usr or /opt gives false even when writable; /usrx gives true, so matching the
    // bare prefix "/usr" would fail here.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"/home/ann/tools/velto022", true, true}, {"/home/ann/tools/velto022", false, false},
        {"/usr/bin/velto022", true, false},  // root can write there, but must not
        {"/usr/local/bin/velto022", true, false}, {"/opt/velto022/bin/velto022", true, false},
        {"/usrx/velto022", true, true},
    };
    for (const auto& [path, writable, portable] : cases) EXPECT_EQ(runsPortable(path, writable), portable) << path;
    const FileLocations user = userLocations("/home/ann/.config/velto022", "/home/ann/Pictures",
                                             "/home/ann/.local/state", "/home/ann/.local/share");
    EXPECT_EQ(user.settingsFile, "/home/ann/.config/velto022/velto022.ini");
    // The last part is the start of a file name, not a folder.
    EXPECT_EQ(user.snapshotBase, "/home/ann/Pictures/Velto022/velto022");
    EXPECT_EQ(user.stateFolder, "/home/ann/.local/state/velto022");
    EXPECT_EQ(user.paletteFolder, "/home/ann/.local/share/velto022/palettes");
    const FileLocations beside = portableLocations("/home/ann/tools/velto022");
    // Beside the program, each place is the executable's own path plus a suffix, and the snapshot
    // base is that path unchanged.
    EXPECT_EQ(beside.settingsFile, "/home/ann/tools/velto022.ini");
    EXPECT_EQ(beside.snapshotBase, "/home/ann/tools/velto022");
    EXPECT_EQ(beside.stateFolder, "/home/ann/tools/velto022.state");
    EXPECT_EQ(beside.paletteFolder, "/home/ann/tools/velto022.palettes");
}

TEST(FileLocations, AnInstalledProgramMakesItsFoldersOnFirstUse)
{
    TempDir home;
    const FileLocations user = userLocations(home.file(".config/velto022"), home.file("Pictures"),
                                             home.file(".local/state"), home.file(".local/share"));
    FakeHost host;
    FixedClock clock{{2025, 6, 7, 8, 9, 10, 321}};
    MainWindowModel model{user, host, clock};
    model.FormCreate();
    EXPECT_TRUE(std::filesystem::exists(home.file(".config/velto022/velto022.ini")));
    // Must be checked before the save below, which creates this folder.
    EXPECT_FALSE(std::filesystem::exists(home.file("Pictures")));
    model.btnSaveClick();
    // The clock's 2025, 6, 7 follows the base directly as 20250607, zero-padded, then the time and
    // 321 milliseconds.
    EXPECT_TRUE(std::filesystem::exists(home.file("Pictures/Velto022/velto02220250607_08_09_10__321.png")));
    EXPECT_TRUE(std::filesystem::exists(home.file("Pictures/Velto022/velto02220250607_08_09_10__321.png.ini")));
}
