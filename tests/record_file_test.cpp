/*
 * Checks which picture records can be read, and that the rest are refused with a message naming
 * the file and the problem. Most inputs are made from one valid pass: recordWith wraps it in a
 * record, replaced changes one field, and failure returns the message recordFromJson throws. Other
 * tests write real files to check the limits on passes and bytes, cancelling, and paths that are
 * not regular files.
 */
#include "history/record_file.h"
#include "params/velto_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sys/stat.h>

using namespace velto;

namespace {

// A complete pass that reads without error, so a case that changes one field fails for that field
// alone. Its stopPixel of 490000 is 700 x 700, the highest value accepted: 490001 is refused.
const char* const aPass =
    R"({"style":1,"originX":350,"originY":350,"rotation":0,"zoom":700,"offsetX":0,"offsetY":0,)"
    R"("xm1":1,"xm2":1,"ym1":1,"ym2":1,"width":500,"fade":40,"spaz":100,"strength":100,)"
    R"("maxRed":200,"maxGreen":200,"maxBlue":200,"canvasColor":0,"warpBaseX":300,"warpBaseY":300,)"
    R"("drawn":false,"stopPixel":490000,"message":""})";

// passes is pasted in as raw text between the brackets, so it can be empty, several passes joined
// by commas, or something that is no pass at all, such as 7.
std::string recordWith(const std::string& passes, const std::string& top = R"("randomState":5,"styleIndex":1)")
{
    return R"({"format":"velto022 picture record","formatVersion":1,)" + top + R"(,"passes":[)" + passes + "]}";
}

// Changes the first match only. from must occur in text: otherwise find gives npos and replace
// throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Returns an empty string when the record reads, which no case can mistake for a refusal, as each
// looks for some text in the message. Exceptions other than Error pass through and fail the test.
std::string failure(const std::string& text)
{
    try {
        recordFromJson(text, "picture.png.json");
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

}  // namespace

TEST(RecordFile, AValidRecordReads)
{
    const PictureRecord record = recordFromJson(recordWith(aPass), "x.json");
    ASSERT_EQ(record.passes.size(), 1u);
    EXPECT_EQ(record.passes[0].values.Bx, 300);
    EXPECT_EQ(record.randomState, 5u);
}

TEST(RecordFile, HostileRecordsAreRefusedWithWhatIsWrong)
{
    // Style 4 needs cursor runs, whose third number is a count of pixels, and with stopPixel 3 the
    // counts must add up to 3. So 2 + 2 covers too much and 2 alone too little; 0 + 3 adds up but
    // has an empty run, and four runs are more than three pixels.
    const std::string cursorPass =
        replaced(replaced(aPass, R"("style":1)", R"("style":4)"), R"("stopPixel":490000)", R"("stopPixel":3)");
    const std::pair<std::string, std::string> cases[] = {
        {"", "not valid JSON"},
        {"[1,2", "not valid JSON"},
        {"2E666", "not valid JSON (a number out of range)"},
        {"[]", "not a picture record"},
        {R"({"format":"something else"})", "not a picture record"},
        {recordWith(""), "holds no passes"},
        {replaced(recordWith(aPass), R"("formatVersion":1)", R"("formatVersion":99)"), "newer than this program"},
        {replaced(recordWith(aPass), R"("randomState":5)", R"("randomState":-1)"), "\"randomState\" is -1"},
        {replaced(recordWith(aPass), R"("randomState":5)", R"("randomState":"5")"), "not a whole number"},
        {recordWith(replaced(aPass, R"("zoom":700)", R"("zoom":7000)")), "pass 1: \"zoom\" is 7000, outside 1 to 2000"},
        {recordWith(replaced(aPass, R"("rotation":0)", R"("rotation":1.5)")), "\"rotation\" is not a whole number"},
        {recordWith(replaced(aPass, R"("width":500)", R"("width":99999999999999999999)")), "\"width\""},
        {recordWith(replaced(aPass, R"("strength":100,)", "")), "pass 1 has no \"strength\""},
        {recordWith(replaced(aPass, R"("warpBaseX":300)", R"("warpBaseX":5)")), "warp base of 5"},
        {recordWith(replaced(aPass, R"("drawn":false)", R"("drawn":1)")), "not true or false"},
        {recordWith(replaced(aPass, R"("stopPixel":490000)", R"("stopPixel":490001)")), "\"stopPixel\""},
        {recordWith(replaced(aPass, R"("drawn":false)", R"("drawn":true)")), "does not paint the whole canvas"},
        {recordWith(std::string(aPass) + ",7"), "pass 2 is not an object"},
        {recordWith(std::string(aPass) + "," + cursorPass), "pass 2 has no \"cursor\""},
        {recordWith(std::string(aPass) + "," + replaced(cursorPass, "}", R"(,"cursor":[[1,2,2],[1,2,2]]})")),
         "cover more than its pixels"},
        {recordWith(std::string(aPass) + "," + replaced(cursorPass, "}", R"(,"cursor":[[1,2,2]]})")),
         "do not cover its pixels"},
        {recordWith(std::string(aPass) + "," + replaced(cursorPass, "}", R"(,"cursor":[[1,2,0],[1,2,3]]})")),
         "count is 0"},
        {recordWith(std::string(aPass) + "," +
                    replaced(cursorPass, "}", R"(,"cursor":[[1,2,1],[1,2,1],[1,2,1],[1,2,1]]})")),
         "more cursor runs than pixels"},
        {std::string(100000, '[') + std::string(100000, ']'), "nests deeper"},
    };
    for (const auto& [text, expected] : cases) {
        const std::string message = failure(text);
        EXPECT_EQ(message.rfind("Cannot open \"", 0), 0u) << message;
        EXPECT_NE(message.find("picture.png.json\": "), std::string::npos) << message;
        // The input is cut to 200 characters for the failure report, since the nesting case alone
        // is 200000 brackets long.
        EXPECT_NE(message.find(expected), std::string::npos) << text.substr(0, 200) << "\n" << message;
    }
}

// Whatever is written must read back: the writers take recordFileText,
// which shares the reader's bounds.
TEST(RecordFile, TheLongestRecordThatFitsReadsBackAndOneMorePassDoesNot)
{
    TempDir dir;
    PictureRecord record;
    record.passes.resize(maxRecordedPasses);
    // The first pass has to paint the whole canvas, and one with drawn set to true is refused for
    // not doing so.
    record.passes.front().values.drawn = false;
    ASSERT_TRUE(recordFileText(record).has_value());
    writeRecordFile(record, dir.file("long.json"));
    EXPECT_EQ(readRecordFile(dir.file("long.json")).passes.size(), maxRecordedPasses);
    record.passes.emplace_back();
    // Past the limit recordFileText gives no text, while writeRecordFile is still expected not to
    // throw; the refusal comes when the file is read.
    EXPECT_FALSE(recordFileText(record).has_value());
    writeRecordFile(record, dir.file("longer.json"));
    EXPECT_THROW(readRecordFile(dir.file("longer.json")), Error);
}

// A cancel stops the reading wherever it is, a file's or a text's.
TEST(RecordFile, ACancelStopsTheReading)
{
    TempDir dir;
    PictureRecord record;
    record.passes.resize(3);
    record.passes.front().values.drawn = false;
    writeRecordFile(record, dir.file("three.json"));
    // The flag is set before reading starts, so both readers must notice it even in a record of
    // three passes.
    const std::atomic<bool> cancelled{true};
    EXPECT_THROW(readRecordFile(dir.file("three.json"), &cancelled), RecordReadingCancelled);
    EXPECT_THROW(recordFromJson(recordToJson(record), "three.json", &cancelled), RecordReadingCancelled);
    // A flag that stays false must not stop the reading: passing a pointer is not itself a cancel.
    const std::atomic<bool> going{false};
    EXPECT_EQ(readRecordFile(dir.file("three.json"), &going).passes.size(), 3u);
}

// Passes are read as they come, and the first one too many stops the reading.
TEST(RecordFile, TooManyPassesAreRefusedAtTheFirstOneTooMany)
{
    PictureRecord record;
    record.passes.resize(maxRecordedPasses + 1);
    record.passes.front().values.drawn = false;
    std::string json = recordToJson(record);
    EXPECT_NE(failure(json).find("more than 5000"), std::string::npos);
    // Whatever follows the one too many is not read: not even a broken pass.
    const std::size_t last = json.rfind("{");
    // Replaces the last object, both braces included (hence the + 1), with a bare 0. Within the
    // limit that would be reported as not an object, so getting the same message as before shows
    // the count is checked first. This relies on the last pass being the last object in the JSON
    // and holding none inside it.
    json.replace(last, json.find('}', last) - last + 1, "0");
    EXPECT_NE(failure(json).find("more than 5000"), std::string::npos);
}

TEST(RecordFile, SpecialAndHugeFilesAreRefused)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Like failure, but reads from a path; an empty result means the file was read without an
    // error.
    const auto messageOf = [](const std::string& path) {
        try {
            readRecordFile(path);
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_NE(messageOf(fifo).find("not a regular file"), std::string::npos);
    // /dev/zero never ends, so it has to be refused by its type and not by reading up to a size
    // limit.
    EXPECT_NE(messageOf("/dev/zero").find("not a regular file"), std::string::npos);
    const std::string huge = dir.file("huge.json");
    // One byte over the limit. Spaces alone are not valid JSON either, so the expected message
    // shows that size is judged before content.
    writeFile(huge, std::string(maxRecordFileBytes + 1, ' '));
    EXPECT_NE(messageOf(huge).find("too large for a picture record"), std::string::npos);
    EXPECT_NE(messageOf(dir.file("none.json")).find("No such file"), std::string::npos);
}
