/*
 * Checks what can be read back from picture files on disk, and how a file is moved to the trash.
 * Pictures are made through a document or the random picture maker, saved under chosen names and
 * folders, and then judged by readPictureFacts from the path alone. The trash test passes its own
 * data folder and time, so the user's real trash is not touched and the written date can be
 * checked.
 */
#include "document/picture_document.h"
#include "jobs/job_runner.h"
#include "jobs/random_batch.h"
#include "library/picture_facts.h"
#include "library/trash.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using namespace velto;

TEST(PictureFacts, WhatAPictureCarriesTellsItsStylePassesSizeAndOrigin)
{
    TempDir folder;
    NoScreen screen;
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, 2);
    document.start(3);
    document.chooseStyle(2);
    for (int k = 0; k < 3; ++k) document.pass(PassKind::Random);
    document.save(folder.file("drawn.png"));
    std::filesystem::create_directory(folder.file("Favourites"));
    // The same document in the same state as drawn.png, so the different origin and the favourite
    // mark can come only from the file's name and folder.
    document.save(folder.file("Favourites/liked_variation_0_1.png"));
    // Style 4 with two draws, one picture at scale 1. Its pass count is 3 because the start-up
    // clear is counted with the draws.
    makeRandomPicture(RandomBatchWork{4, 9, 2, 1, 1, {}}, 0, folder.file("velto022_4_9_1.png"), 2, Placement::NewName);
    // Scale 2 makes it 700 x 2 = 1400 wide, and it then counts as a render although the random
    // maker drew it.
    makeRandomPicture(RandomBatchWork{1, 9, 1, 1, 2, {}}, 0, folder.file("large.png"), 2, Placement::NewName);

    const PictureFacts drawn = readPictureFacts(folder.file("drawn.png"));
    EXPECT_TRUE(drawn.readable);
    EXPECT_EQ(drawn.style, 2);
    EXPECT_EQ(drawn.passes, 4u);  // the start-up clear and three draws
    EXPECT_EQ(drawn.width, 700);
    EXPECT_EQ(drawn.origin, PictureOrigin::Drawn);
    EXPECT_FALSE(drawn.favourite);
    // Seconds since 1970; the bound lies in September 2020, so a zero or a time from another epoch
    // fails.
    EXPECT_GT(drawn.modified, 1600000000);
    const PictureFacts liked = readPictureFacts(folder.file("Favourites/liked_variation_0_1.png"));
    EXPECT_EQ(liked.origin, PictureOrigin::Variation);
    EXPECT_TRUE(liked.favourite);
    const PictureFacts random = readPictureFacts(folder.file("velto022_4_9_1.png"));
    EXPECT_EQ(random.origin, PictureOrigin::Random);
    EXPECT_EQ(random.style, 4);
    EXPECT_EQ(random.passes, 3u);
    const PictureFacts large = readPictureFacts(folder.file("large.png"));
    EXPECT_EQ(large.width, 1400);
    EXPECT_EQ(large.origin, PictureOrigin::Render);

    // Not pictures: a FIFO (never waited on), a text, a missing file.
    ASSERT_EQ(mkfifo(folder.file("fifo.png").c_str(), 0600), 0);
    writeFile(folder.file("text.png"), "hello");
    for (const char* name : {"fifo.png", "text.png", "missing.png"})
        EXPECT_FALSE(readPictureFacts(folder.file(name)).readable) << name;
}

TEST(Trash, AFileGoesToTheTrashWithWhatRestoresIt)
{
    TempDir folder;
    // The test does not create this folder, so moveToTrash has to.
    const std::string data = folder.file("data");
    std::filesystem::create_directory(folder.file("my pictures"));
    // The space and the percent sign must be escaped in the trash record as %20 and %25, while the
    // trashed file keeps its plain name.
    const std::string png = folder.file("my pictures/a%b.png");
    // The second round trashes another file of the same name. It must not replace the first, so it
    // gets a number before the extension: a%b.2.png.
    for (int k = 0; k < 2; ++k) {
        writeFile(png, "picture " + std::to_string(k));
        const std::string trashed = moveToTrash(png, data, 1700000000);
        EXPECT_FALSE(std::filesystem::exists(png));
        EXPECT_EQ(readFile(trashed), "picture " + std::to_string(k));
        const std::string name = std::filesystem::path(trashed).filename().string();
        EXPECT_EQ(name, k == 0 ? "a%b.png" : "a%b.2.png");
        EXPECT_EQ(trashed, data + "/Trash/files/" + name);
        const std::string info = readFile(data + "/Trash/info/" + name + ".trashinfo");
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
        EXPECT_NE(info.find("my%20pictures/a%25b.png\n"), std::string::npos) << info;
        // The time given is 14 November 2023, 22:13:20 UTC, which is already the 15th in zones
        // further east. The text is therefore compared only up to the first digit of the day.
        EXPECT_NE(info.find("\nDeletionDate=2023-11-1"), std::string::npos) << info;
    }
    try {
        moveToTrash(folder.file("missing.png"), data, 0);
        ADD_FAILURE() << "a missing file was trashed";
    } catch (const Error& error) {
        EXPECT_NE(error.message().find("missing.png"), std::string::npos);
    }
}
