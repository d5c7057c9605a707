// The command line never replaces a file it was not told to, and says so
// naming the file, also when another run takes the name meanwhile.
#include "cli/output_files.h"
#include "params/ini_file.h"
#include "params/velto_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(OutputFiles, ANameTakenByAnotherRunIsReportedAsExisting)
{
    TempDir dir;
    const std::string taken = dir.file("velto022_3_42_1.png.ini");
    writeFile(taken, "another run's\n");
    try {
        cli::refusingTakenNames([&] { IniFile(taken).save(Placement::NewName); });
        ADD_FAILURE() << "the taken name was written";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "\"" + taken + "\" exists; give --overwrite to replace it");
    }
    EXPECT_EQ(readFile(taken), "another run's\n");
}
