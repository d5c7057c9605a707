// The program's state folder is used only when it is the user's own and
// nobody else can write to it, and links in it are never followed.
#include "ui/model/main_window_model.h"
#include "fake_host.h"
#include "fixed_clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace velto;

namespace {

// A folder private to its owner in which the list of recent pictures is already a link to the
// victim file. A program that wrote its list through the link would overwrite the victim's text,
// so that text is what the tests compare.
struct PlantedStateFolder : ::testing::Test {
    TempDir dir;
    FakeHost host;
    FixedClock clock{{2025, 6, 7, 8, 9, 10, 321}};
    std::string state = dir.file("velto022.state");
    std::string victim = dir.file("victim.txt");

    PlantedStateFolder()
    {
        writeFile(victim, "the user's own file\n");
        ::mkdir(state.c_str(), 0700);
        std::filesystem::create_symlink(victim, state + "/recent-pictures");
    }
    // Opens a picture so that the list of recent pictures is written.
    void openAPicture(MainWindowModel& model)
    {
        model.FormCreate();
        model.DrawOnChange();
        // The picture is drawn and saved first because openPicture needs the path that the save
        // returns.
        const std::string png = model.btnSaveClick();
        model.openPicture(png);
    }
};

}  // namespace

TEST_F(PlantedStateFolder, AFolderOthersCanWriteOrOwnIsNotUsedAndSaysWhy)
{
    struct Case {
        const char* what;
        unsigned mode;
        bool otherOwner;
    };
    const Case cases[] = {
        {"can be written by other users", 0777, false},
        {"can be written by other users", 0770, false},
        {"belongs to another user", 0700, true},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a folder away
        ASSERT_EQ(::chmod(state.c_str(), c.mode), 0);
        // The owner is set in each round, back to the test's own user unless the case asks for
        // another; a group of -1 leaves the group as it is.
        ASSERT_EQ(::lchown(state.c_str(), c.otherOwner ? 4242 : ::geteuid(), static_cast<gid_t>(-1)), 0);
        // Built anew for each case, after the mode and owner are set, so that it meets the folder
        // in that state.
        MainWindowModel model{dir.file("velto022"), host, clock};
        EXPECT_EQ(model.stateFolder.path(), "");
        EXPECT_NE(model.stateFolder.warning().find(c.what), std::string::npos) << model.stateFolder.warning();
        EXPECT_EQ(model.stateFolder.warning().find('\n'), std::string::npos);
        openAPicture(model);
        model.keepUnsaved();
        EXPECT_EQ(readFile(victim), "the user's own file\n") << c.what;
        EXPECT_FALSE(std::filesystem::exists(state + "/last-unsaved.png.json")) << c.what;
        EXPECT_FALSE(model.lastUnsaved()) << c.what;
        // With no state folder the list lives only in this model: one entry, the picture just
        // opened.
        EXPECT_EQ(model.recent.paths().size(), 1u) << "the run still lists what it opened";
    }
}

TEST_F(PlantedStateFolder, ALinkInTheUsersOwnFolderIsReplacedNotFollowed)
{
    MainWindowModel model{dir.file("velto022"), host, clock};
    EXPECT_EQ(model.stateFolder.path(), state);
    EXPECT_EQ(model.stateFolder.warning(), "");
    EXPECT_TRUE(model.recent.paths().empty()) << "the link was read";
    openAPicture(model);
    EXPECT_EQ(readFile(victim), "the user's own file\n");
    // The link is gone while its target kept its text, so the list took the link's place and was
    // not written through it.
    EXPECT_FALSE(std::filesystem::is_symlink(state + "/recent-pictures"));
    // A second model on the same path has to read the list back from disk, which shows that it was
    // stored.
    EXPECT_EQ(MainWindowModel(dir.file("velto022"), host, clock).recent.paths(), model.recent.paths());
}
