/*
 * Checks that jobs survive being written as text and read back, and that damaged job texts are
 * refused with a helpful message. Round trips compare the text or hash of the job before and
 * after, covering renders, films and random batches. The refusals start from a valid job's text,
 * change one piece of it and pass the result with the expected words to a shared check. That check
 * also holds each message to a single line with a fixed beginning.
 */
#include "jobs/job_file.h"
#include "params/velto_error.h"
#include "job_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace velto;
using namespace job_fixture;

namespace {

// Each text is refused in one line that names the file and says what is wrong.
void expectEachRefused(const std::vector<std::pair<std::string, std::string>>& texts)
{
    for (const auto& [text, words] : texts) {
        try {
            jobFromText(text, "f.json");
            ADD_FAILURE() << "read: " << words;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << error.what();
            // rfind from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(std::string(error.what()).rfind("Cannot read the job \"f.json\": ", 0), 0u) << error.what();
        }
    }
}

}  // namespace

TEST(JobFile, ReadsBackWhatItWritesAndNamesWhatIsWrong)
{
    TempDir folder;
    // A file name may be any bytes.
    for (const Job& job : {largeRender("/tmp/a.png"), film("/tmp/b.webm"), largeRender("/tmp/\xff\xfe.png"),
                           sampled(largeRender("/tmp/e.png")), sampled(film("/tmp/f.mp4"))}) {
        // The text stands for the whole job: what is read must write out exactly as the original
        // does. One output name holds the bytes FF FE, which are not valid UTF-8.
        writeJobFile(job, folder.file("job.json"));
        EXPECT_EQ(jobText(readJobFile(folder.file("job.json"))), jobText(job));
    }
    // A piece of a render: its rows come back, and are part of what the job is.
    Job piece = largeRender("/tmp/p.png");
    std::get<LargeRenderWork>(piece.work).firstRow = 100;
    std::get<LargeRenderWork>(piece.work).endRow = 700;
    EXPECT_EQ(jobText(jobFromText(jobText(piece), "f")), jobText(piece));
    // A piece must not share the whole render's hash, or one could be taken for the other.
    EXPECT_NE(jobHash(piece), jobHash(largeRender("/tmp/p.png")));
    // A video's sound file comes back.
    Job withSound = film("/tmp/g.mp4");
    std::get<FilmWork>(withSound.work).sound = "/tmp/sound track.ogg";
    EXPECT_EQ(std::get<FilmWork>(jobFromText(jobText(withSound), "f").work).sound, "/tmp/sound track.ogg");
    // A batch's palette comes back, and one of a single colour is refused.
    const Job paletteBatch{{}, "/tmp/d", RandomBatchWork{1, 9, 2, 4, 1, Palette{"Sea", {{1, 2, 3}, {250, 0, 9}}}}};
    EXPECT_EQ(jobText(jobFromText(jobText(paletteBatch), "f")), jobText(paletteBatch));
    EXPECT_EQ(std::get<RandomBatchWork>(jobFromText(jobText(paletteBatch), "f").work).palette,
              std::get<RandomBatchWork>(paletteBatch.work).palette);
    std::string oneColour = jobText(paletteBatch);
    // Removes the first of two colours, 1, 2, 3 in hexadecimal, with the blank after it: 8
    // characters. One colour is left, which is too few.
    oneColour.replace(oneColour.find("#010203 "), 8, "");
    EXPECT_THROW(jobFromText(oneColour, "f"), Error);
    // The cameras' bits come back exactly.
    const Job flight = film("/tmp/c.mp4");
    Job changed = flight;
    // The next double above 1.0, a change in the last bit alone. It must alter the hash and
    // survive the text, so a zoom written with too few digits would fail here.
    std::get<FilmWork>(changed.work).plan[1].camera.zoom = std::nextafter(1.0, 2.0);
    EXPECT_NE(jobHash(changed), jobHash(flight));
    EXPECT_EQ(jobHash(jobFromText(jobText(changed), "f")), jobHash(changed));

    const std::string good = jobText(largeRender("/tmp/a.png"));
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // If the text to change is not found, replace throws, so a case cannot go on with an
        // unchanged job.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The values lie just outside their ranges, such as 33 for a limit of 32. The rows [5, 5] are
    // empty because the end is not included, so the least end is 6. The kind with a line break
    // must appear escaped, or the message would take two lines.
    const std::vector<std::pair<std::string, std::string>> bad{
        {"not json", "syntax error"},
        {edited("\"velto022 job\": 1", "\"velto022 job\": 2"), "version 2; this program reads version 1"},
        {edited("\"scale\": 3", "\"scale\": 33"), "\"scale\" is 33, not within 1 to 32"},
        {edited("\"large render\"", "\"sculpture\""), "kind \"sculpture\" is none of"},
        {edited("\"large render\"", "\"sculpture\\n\""), "kind \"sculpture\\n\" is none of"},
        {edited("\"scale\": 3", "\"anti-aliasing\": 5, \"scale\": 3"), "\"anti-aliasing\" is 5, not within 1 to 4"},
        {edited("\"output\": \"/tmp/a.png\"", "\"output\": \"\""), "it names no output"},
        {edited("\"scale\": 3", "\"rows\": [5, 5], \"scale\": 3"), "the end of \"rows\" is 5, not within 6 to 2100"},
        {edited("\"record\": \"", "\"record\": \"x"), "Cannot read the job \"f.json\""},
    };
    expectEachRefused(bad);
}

TEST(JobFile, NumbersAreWholeAndInRangeAndNamesHoldNoNulByte)
{
    const std::string render = jobText(largeRender("/tmp/a.png")), flight = jobText(film("/tmp/b.mp4"));
    const std::string batch = jobText({{}, "/tmp/d", RandomBatchWork{1, 9, 2, 4, 1, std::nullopt}});
    std::string manyValues = "[0";
    // One zero before the loop and 8000000 in it make 8000001 values, one more than is allowed.
    for (int k = 0; k < 8000000; ++k) manyValues += ",0";
    manyValues += "]";
    const auto edited = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        // Reports an edit that matches nothing; otherwise the valid text would be read and the
        // cause would be hard to see.
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Several numbers would look valid if narrowed before the check: 4294967297 is 2^32 + 1 and
    // would become 1, 4294969216 would become a width of 1920, and a seed of 2^32 would become 0.
    // Likewise 4.9 would be cut to 4. The name [47, 0, 97] is a slash, a NUL and an "a", which as
    // a C string would end after the slash.
    const std::vector<std::pair<std::string, std::string>> bad{
        {edited(render, "\"scale\": 3", "\"scale\": 4294967297"), "\"scale\" is 4294967297, not within 1 to 32"},
        {edited(render, "\"scale\": 3", "\"scale\": 4.9"), "\"scale\" is 4.9, not a whole number"},
        {edited(render, "\"scale\": 3", "\"scale\": 1.5e83"), "\"scale\" is 1.5e+83, not a whole number"},
        {edited(render, "\"scale\": 3", "\"scale\": -18446744073709551615"), "\"scale\" is"},
        {edited(render, "\"velto022 job\": 1", "\"velto022 job\": true"), "\"velto022 job\" is not a number"},
        {edited(flight, "\"size\": [\n  96,", "\"size\": [\n  4294969216,"), "the width of \"size\" is 4294969216"},
        {edited(flight, "\"size\": [\n  96,\n  64\n ]", "\"size\": [96]"), "\"size\" is not [width, height]"},
        {edited(batch, "\"seed\": 9", "\"seed\": 4294967296"), "\"seed\" is 4294967296, not within 0 to 4294967295"},
        {edited(render, "\"output\": \"/tmp/a.png\"", "\"output\": [47, 0, 97]"), "output's name holds a NUL byte"},
        {edited(render, "\"output\": \"/tmp/a.png\"", "\"output\": [47, 256]"), "a text's byte is 256"},
        // Reading stops once a file holds more values than any job needs.
        {edited(render, "\"settings\": ", "\"extra\": " + manyValues + ", \"settings\": "),
         "it holds more than 8000000 values"},
    };
    expectEachRefused(bad);
}
