/*
 * Runs render, film and random batch jobs on real temporary folders and mostly checks that
 * different routes to one output leave the same bytes. A whole run through runJob is the
 * reference; the same work is then cut up with runSlice or runParts and joined by assembleJob, or
 * stopped by a progress count and resumed. Because equal bytes cannot show whether a part was kept
 * or made again, inode numbers are compared too. Parts live at paths derived from the output path,
 * so jobs that must not disturb each other get different output names, and tests about such
 * clashes share one on purpose.
 */
#include "document/picture_document.h"
#include "export/png_join.h"
#include "film/film_output.h"
#include "history/record_file.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "jobs/job_runner.h"
#include "jobs/output_lock.h"
#include "jobs/random_batch.h"
#include "jobs/video_parts.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "job_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

using namespace velto;
using namespace job_fixture;

namespace {

// Each part file's inode: a part made again is a new file.
std::map<std::string, ino_t> partFiles(const Job& job)
{
    // A part whose file does not exist is left out, so the keys also tell which parts were
    // finished when the map was taken.
    std::map<std::string, ino_t> files;
    for (int part = 0; part < partCount(job); ++part) {
        struct stat status {};
        if (stat(partPath(job, part).c_str(), &status) == 0) files[partPath(job, part)] = status.st_ino;
    }
    return files;
}

// The parameter's text chooses the job: the prefix "film" gives a film instead of a large render,
// and the suffix "sampled" adds the finer sampling. "film_sampled" gets both, "large_render"
// neither. The folder is declared before the runner, so the runner's worker pool is destroyed
// first.
class JobKinds : public ::testing::TestWithParam<std::string> {
protected:
    // The name goes into the output path and nowhere else. Two jobs of one test therefore describe
    // the same picture, which is what allows their bytes to be compared.
    Job jobAt(const std::string& name) const
    {
        const bool isFilm = GetParam().starts_with("film");
        const Job job = isFilm ? film(folder.file(name + ".mp4")) : largeRender(folder.file(name + ".png"));
        return GetParam().ends_with("sampled") ? sampled(job) : job;
    }
    TempDir folder;
    Runner runner;
};

}  // namespace

TEST(JobParts, SlicesCoverEveryPartOnceWhateverTheirCount)
{
    // At scale 32 the picture has 700 x 32 = 22400 rows. In bands of 4 x 187 = 748 rows, 29 bands
    // reach row 21692 and a thirtieth takes the remaining 708, which is the uneven last band
    // checked below.
    const Job job = largeRender("/tmp/a.png", 32);
    EXPECT_EQ(partCount(job), 30);  // of 4 x 187 rows
    // Seven does not divide 30, so slices differ in size, and with 100 slices at least 70 are
    // empty. An empty slice must still begin where the one before it ended, or the running check
    // on next fails.
    for (const int n : {1, 3, 7, 30, 100}) {
        int next = 0;
        for (int i = 0; i < n; ++i) {
            const PartRange range = slice(job, i, n);
            EXPECT_EQ(range.first, next);
            next = range.end;
        }
        // Joined ranges alone could still stop short; this makes the last one end at the last
        // part.
        EXPECT_EQ(next, partCount(job));
    }
    EXPECT_EQ(bandRows(std::get<LargeRenderWork>(job.work), 29), std::make_pair(29 * 748, 22400));
    EXPECT_EQ(outputs(job), std::vector<std::string>{"/tmp/a.png"});
}

TEST_P(JobKinds, WholeSlicedInAnyOrderAndStoppedThenResumedGiveTheSameBytes)
{
    const Job whole = jobAt("whole");
    ASSERT_TRUE(runJob(whole, runner.run(false)));
    const std::string bytes = readFile(whole.output);
    EXPECT_FALSE(std::filesystem::exists(partsFolder(whole))) << "the parts are removed once put together";

    const Job sliced = jobAt("sliced");
    // None of these runs resumes, so each slice must leave the parts of the slices before it in
    // place, or the assembly after the loop would find gaps.
    for (const int i : {2, 0, 3, 1}) ASSERT_TRUE(runSlice(sliced, i, 4, runner.run(false)));
    ASSERT_TRUE(assembleJob(sliced, runner.run(false)));
    EXPECT_EQ(readFile(sliced.output), bytes);

    // Progress answers false at the report with this number: with 1 the very first report stops
    // the run, with 5 four reports go on and the fifth stops it.
    for (const int stopAfter : {1, 5, 9}) {
        const Job stopped = jobAt("stopped" + std::to_string(stopAfter));
        EXPECT_FALSE(runJob(stopped, runner.run(false, stopAfter)));
        EXPECT_FALSE(std::filesystem::exists(stopped.output));
        // Taken before the resumed run, which removes the parts once it has put them together.
        const std::map<std::string, ino_t> kept = partFiles(stopped);
        ASSERT_TRUE(runJob(stopped, runner.run(true)));
        EXPECT_EQ(readFile(stopped.output), bytes) << "stopped after " << stopAfter;
        // Nothing finished was made again: every part kept is the same file
        // (checked here before the put-together step removes them).
        const Job again = jobAt("again" + std::to_string(stopAfter));
        EXPECT_FALSE(runJob(again, runner.run(false, stopAfter)));
        const std::map<std::string, ino_t> before = partFiles(again);
        // Slice 0 of 1 is every part, so this finishes the job up to the joining and no further.
        ASSERT_TRUE(runSlice(again, 0, 1, runner.run(true)));
        const std::map<std::string, ino_t> after = partFiles(again);
        // If a kept part has vanished, at() throws and the test fails, so a missing file cannot
        // slip through as equal.
        for (const auto& [path, inode] : before) EXPECT_EQ(after.at(path), inode) << path;
        // With no part kept, the inode loop would pass without comparing anything. A stop at the
        // first or fifth report may come before any part is done, so only the latest stop is held
        // to this.
        EXPECT_FALSE(kept.empty() && stopAfter == 9) << "stopped late, yet no part was finished";
    }
}

TEST_P(JobKinds, ResumingTrustsNoPartThatIsNotWholeOrNotTheJobs)
{
    const Job job = jobAt("out");
    ASSERT_TRUE(runJob(job, runner.run(false)));
    const std::string bytes = readFile(job.output);
    // With the first output still in place, the comparison after the resumed run would prove
    // nothing.
    std::filesystem::remove(job.output);

    // A part cut short, and a part of another job (same picture, other output) in its place.
    ASSERT_TRUE(runSlice(job, 0, 1, runner.run(false)));
    // The first half stays as it was written, so the file still begins like a good part and only
    // its missing end gives it away.
    std::filesystem::resize_file(partPath(job, 0), std::filesystem::file_size(partPath(job, 0)) / 2);
    const Job other = jobAt("other");
    ASSERT_TRUE(runSlice(other, 0, 1, runner.run(false)));
    // This part is whole, of the same kind and at the same position in its own job. The output it
    // was made for is all that sets it apart, so checking that it is complete is not enough.
    std::filesystem::copy_file(partPath(other, 1), partPath(job, 1), std::filesystem::copy_options::overwrite_existing);

    // A run killed while it wrote the output left that file's temporary
    // beside it: resuming clears it, and leaves a living process's alone.
    const pid_t gone = ::fork();
    // The child leaves through _exit, which runs no destructors or exit handlers of the copied
    // test process. Waiting for it matters as well: until it is reaped, its process number still
    // counts as existing and the temporary would seem to have a living owner.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::filesystem::path folder = std::filesystem::path(job.output).parent_path();
    // One byte less than the array is offered, so the name stays terminated even if it fills the
    // buffer.
    char machine[256] = {};
    ASSERT_EQ(::gethostname(machine, sizeof machine - 1), 0);
    // The host name stands before the process number, since such a number identifies a process
    // only on its own machine.
    const std::string name =
        "." + std::filesystem::path(job.output).filename().string() + ".velto022-tmp-" + machine + "-";
    const std::string stale = (folder / (name + std::to_string(gone) + "_3")).string();
    // The parent process stands for another program that is still running and writing its own
    // output.
    const std::string living = (folder / (name + std::to_string(::getppid()) + "_1")).string();
    writeFile(stale, "half a picture");
    writeFile(living, "being written");

    ASSERT_TRUE(runJob(job, runner.run(true)));
    EXPECT_EQ(readFile(job.output), bytes);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(living));
}

TEST_P(JobKinds, TheUsersFilesAreLeftAloneAndAGapIsRefused)
{
    const Job job = jobAt("out");
    std::filesystem::create_directories(partsFolder(job));
    {
        // The stream is a temporary, closed at the end of this statement, so the notes are on disk
        // before the job looks at them.
        std::ofstream(partPath(job, 1)) << "my notes";
    }
    // Resuming replaces a damaged part or another job's, but a file that is no part at all ends
    // the run with an error and keeps its content.
    EXPECT_THROW(runJob(job, runner.run(true)), Error);
    EXPECT_EQ(readFile(partPath(job, 1)), "my notes");
    std::filesystem::remove(partPath(job, 1));

    ASSERT_TRUE(runSlice(job, 0, 1, runner.run(false)));
    // Uses the third part, so every kind of job here needs at least three.
    std::filesystem::remove(partPath(job, 2));
    try {
        assembleJob(job, runner.run(false));
        ADD_FAILURE() << "a gap was put together";
    } catch (const Error& error) {
        // The error has to name the missing part's path, which a bare check for a throw would not
        // show.
        EXPECT_NE(std::string(error.what()).find(partPath(job, 2)), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(job.output));
}

// The values double as test name suffixes, where GoogleTest accepts only letters, digits and
// underscores. jobAt reads their beginnings and endings, so renaming one can change the job it
// makes.
INSTANTIATE_TEST_SUITE_P(Kinds, JobKinds,
                         ::testing::Values("large_render", "film", "large_render_sampled", "film_sampled"),
                         [](const auto& info) { return info.param; });

TEST(LargeRenderJob, ItsPictureCarriesItsRecordSettingsAndResolution)
{
    TempDir folder;
    Runner runner;
    const Job job = largeRender(folder.file("out.png"), 2);
    ASSERT_TRUE(runJob(job, runner.run(false)));
    const std::string png = readFile(job.output);
    const PictureTexts texts = readPictureTexts(png);
    EXPECT_EQ(texts.record, job.picture.record);
    EXPECT_EQ(texts.settings, job.picture.settings);
    // Both names are PNG chunk types, colour space and pixel density, searched for in the raw
    // bytes without parsing the file.
    EXPECT_NE(png.find("sRGB"), std::string::npos);
    EXPECT_NE(png.find("pHYs"), std::string::npos);
    // The finished file must count as one piece holding the whole picture: scale 2 gives 700 x 2 =
    // 1400, so its rows run from 0 to 1400.
    EXPECT_TRUE(
        holdsPiece(job.output, {passesHash(recordFromJson(job.picture.record, "r").passes), 2, 1400, 0, 1400, {}}));
}

TEST(FilmFramesJob, FramesMadeWholeOrInSlicesIntoAnyFolderAreTheSameFiles)
{
    TempDir folder;
    Runner runner;
    Job whole = film(folder.file("whole"));
    // With this set, the output path is a folder and outputs lists one file for each frame of the
    // plan. It is set before the copy below, so both jobs have it.
    std::get<FilmWork>(whole.work).frameFolder = true;
    Job sliced = whole;
    sliced.output = folder.file("sliced");
    ASSERT_TRUE(runJob(whole, runner.run(false)));
    for (const int i : {1, 0, 2}) ASSERT_TRUE(runSlice(sliced, i, 3, runner.run(true)));
    ASSERT_TRUE(assembleJob(sliced, runner.run(false)));
    ASSERT_EQ(outputs(whole).size(), std::get<FilmWork>(whole.work).plan.size());
    for (std::size_t n = 0; n < outputs(whole).size(); ++n)
        EXPECT_EQ(readFile(outputs(whole)[n]), readFile(outputs(sliced)[n])) << n;
    // There is no single file to join here, yet assembling must still notice a missing frame.
    std::filesystem::remove(outputs(sliced)[4]);
    EXPECT_THROW(assembleJob(sliced, runner.run(false)), Error);
}

TEST(RandomBatchJob, PicturesMadeWholeOrInSlicesAreTheSameAndARerunKeepsCheckedLargeOnes)
{
    TempDir folder;
    Runner runner;
    // Three pictures of two draws each, in style 2 at scale 1. The job's own picture stays empty,
    // since a batch makes its pictures itself.
    const Job whole{{}, folder.file("whole"), RandomBatchWork{2, 77, 2, 3, 1, {}}};
    Job sliced = whole;
    sliced.output = folder.file("sliced");
    std::filesystem::create_directories(whole.output);
    std::filesystem::create_directories(sliced.output);
    ASSERT_TRUE(runJob(whole, runner.run(false)));
    for (const int i : {2, 0, 1}) ASSERT_TRUE(runSlice(sliced, i, 3, runner.run(true)));
    ASSERT_TRUE(assembleJob(sliced, runner.run(false)));
    ASSERT_EQ(outputs(whole).size(), 9u);  // each picture with its .ini and .json
    for (std::size_t k = 0; k < outputs(whole).size(); ++k)
        EXPECT_EQ(readFile(outputs(whole)[k]), readFile(outputs(sliced)[k])) << outputs(whole)[k];
    // The run does not resume, so finished pictures under the same names are a clash, not work
    // already done.
    EXPECT_THROW(runJob(whole, runner.run(false)), NameTaken) << "a name taken was written over";

    const Job large{{}, folder.file("large"), RandomBatchWork{1, 5, 1, 2, 2, {}}};
    std::filesystem::create_directories(large.output);
    ASSERT_TRUE(runJob(large, runner.run(false)));
    // The lookups below use at() with part paths, which works because a batch's parts are its
    // finished pictures, found among its outputs.
    const std::map<std::string, ino_t> before = [&] {
        std::map<std::string, ino_t> files;
        for (const std::string& file : outputs(large)) {
            struct stat status {};
            stat(file.c_str(), &status);
            files[file] = status.st_ino;
        }
        return files;
    }();
    std::filesystem::resize_file(partPath(large, 1), 100);  // cut short: made again
    ASSERT_TRUE(runJob(large, runner.run(true)));
    struct stat status {};
    stat(partPath(large, 0).c_str(), &status);
    EXPECT_EQ(status.st_ino, before.at(partPath(large, 0))) << "a checked picture was made again";
    // The file was cut to 100 bytes, so anything larger was written again.
    EXPECT_GT(std::filesystem::file_size(partPath(large, 1)), 100u);
}

// A batch makes its pictures through one document started anew for each:
// each picture is the same bytes as the one made alone, in every style, a
// palette's and a larger render's included.
TEST(RandomBatch, APictureOfABatchIsThePictureMadeAlone)
{
    TempDir folder;
    const Palette palette{"two", {{250, 40, 40}, {40, 40, 250}}};
    for (int style = 0; style <= 4; ++style) {
        RandomBatchWork work{style, 77, 3, 3, 1, {}};
        if (style == 2) work.palette = palette;
        if (style == 3) work.scale = 2;
        const std::string batch = folder.file("batch" + std::to_string(style) + "_");
        RandomPictureMaker maker(work, 2);
        for (int index = 0; index < 3; ++index)
            maker.make(index, batch + std::to_string(index) + ".png", Placement::NewName);
        // Picture 0 is left out because nothing came before it in the maker's document. Only the
        // later ones can show something left over from an earlier picture.
        for (const int index : {1, 2}) {
            const std::string alone = folder.file("alone" + std::to_string(style) + "_" + std::to_string(index));
            makeRandomPicture(work, index, alone + ".png", 2, Placement::NewName);
            const std::string made = batch + std::to_string(index);
            // Two empty records would compare equal below, so there must be something to compare.
            ASSERT_FALSE(readFile(recordPathFor(made + ".png")).empty()) << "no record beside " << made;
            EXPECT_EQ(readFile(made + ".png"), readFile(alone + ".png")) << "style " << style << ", picture " << index;
            EXPECT_EQ(readFile(made + ".png.ini"), readFile(alone + ".png.ini")) << style;
            EXPECT_EQ(readFile(recordPathFor(made + ".png")), readFile(recordPathFor(alone + ".png"))) << style;
        }
    }
}

TEST(JobCleanup, DiscardRemovesOnlyWhatTheJobMadeAndNeverTheUsersFolder)
{
    TempDir folder;
    Runner runner;
    // Two films' frames in one folder: the first's frames 0 and 1, the second's from 2 on.
    const std::string frames = folder.file("frames");
    Job second = film(frames);
    auto& plan = std::get<FilmWork>(second.work);
    plan.frameFolder = true;
    ASSERT_GE(plan.plan.size(), 4u);
    // Copied before its plan is cut to two frames, so the two jobs agree on the paths of frames 0
    // and 1.
    Job first = second;
    std::get<FilmWork>(first.work).plan.resize(2);
    ASSERT_TRUE(runJob(first, runner.run(false)));
    ASSERT_TRUE(runParts(second, {2, static_cast<int>(plan.plan.size())}, runner.run(false)));
    std::filesystem::create_directories(folder.file("frames"));
    std::ofstream(folder.file("frames/notes.txt")) << "mine";
    // The second film's plan also covers frames 0 and 1, but the first film made those files.
    // Going by path alone would delete them.
    discardJobParts(second);
    for (std::size_t n = 0; n < plan.plan.size(); ++n)
        EXPECT_EQ(std::filesystem::exists(framePath(frames, n)), n < 2) << n;
    EXPECT_TRUE(std::filesystem::exists(folder.file("frames/notes.txt")));
    discardJobParts(first);
    // Only the user's notes are left, and the folder stays because of them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(frames), {}), 1);

    // A render's parts folder keeps another job's band and the user's file.
    const Job render = largeRender(folder.file("big.png")), other = largeRender(folder.file("big.png"), 2);
    ASSERT_TRUE(runParts(render, {0, 2}, runner.run(false)));
    ASSERT_TRUE(runParts(other, {0, 1}, runner.run(false)));  // its first band in place of the render's
    ASSERT_EQ(partPath(other, 0), partPath(render, 0));
    std::ofstream(partsFolder(render) + "/notes.txt") << "mine";
    discardJobParts(render);
    EXPECT_TRUE(std::filesystem::exists(partPath(other, 0)));
    EXPECT_FALSE(std::filesystem::exists(partPath(render, 1)));
    EXPECT_TRUE(std::filesystem::exists(partsFolder(render) + "/notes.txt"));
}

TEST(VideoJob, ARunKilledOnceItsVideoWasMadeOrMovedResumesToItWithoutItsParts)
{
    TempDir folder;
    Runner runner;
    const Job job = film(folder.file("film.mp4"));
    ASSERT_TRUE(runJob(job, runner.run(false)));
    const std::string whole = readFile(job.output);
    ASSERT_FALSE(std::filesystem::exists(partsFolder(job)));
    EXPECT_TRUE(outputAlreadyMade(job));
    // Killed after the video was moved, and after it was made but not moved.
    for (const bool moved : {true, false}) {
        // The parts are made again beside the finished video, as if the earlier run had ended
        // before removing them.
        ASSERT_TRUE(runParts(job, {0, partCount(job)}, runner.run(false)));
        if (!moved) std::filesystem::rename(job.output, finishedVideoPath(job));
        EXPECT_EQ(outputAlreadyMade(job), moved);
        JobRun resume = runner.run(true);
        // Replacing is not allowed, yet the run must succeed with the video in place, because that
        // video is this job's own. Below, a stranger's file with the same setting is refused.
        resume.replaceOutput = false;
        ASSERT_TRUE(runJob(job, resume));
        EXPECT_EQ(readFile(job.output), whole);
        EXPECT_FALSE(std::filesystem::exists(partsFolder(job))) << moved;
    }
    // Another film's video, or anything else, in the output's place is not this job's.
    Job other = job;
    // Only the frame rate differs, and that is enough to make it another job's video.
    std::get<FilmWork>(other.work).framesPerSecond = 12;
    EXPECT_FALSE(outputAlreadyMade(other));
    writeFile(job.output, "someone's video");
    EXPECT_FALSE(outputAlreadyMade(job));
    JobRun refused = runner.run(true);
    refused.replaceOutput = false;
    EXPECT_THROW(runJob(job, refused), Error);
}

// The last slice to finish puts the output together; earlier ones, or one
// while another run holds the output, say why not.
TEST(AssembleWhenComplete, OnlyTheLastSliceToFinishPutsTheOutputTogether)
{
    TempDir folder;
    Runner runner;
    const Job job = largeRender(folder.file("print.png"));
    // With fewer than three parts a slice would be empty, and leaving out the middle one would
    // leave nothing unmade.
    ASSERT_GE(partCount(job), 3);
    ASSERT_TRUE(runSlice(job, 0, 3, runner.run(true)));
    ASSERT_TRUE(runSlice(job, 2, 3, runner.run(true)));
    const AssemblyEnd early = assembleWhenComplete(job, runner.run(false));
    EXPECT_EQ(early.how, Assembly::PartsUnmade);
    EXPECT_EQ(early.unmadeParts, slice(job, 1, 3).end - slice(job, 1, 3).first);
    ASSERT_TRUE(runSlice(job, 1, 3, runner.run(true)));
    {
        // Every part is ready by now, so the shared lock held in this block is the only reason
        // left to answer Busy. It is released at the closing brace.
        const OutputLock slicing(job.output, jobHash(job), OutputLock::Use::Shared);
        EXPECT_EQ(assembleWhenComplete(job, runner.run(false)).how, Assembly::Busy);
    }
    EXPECT_EQ(assembleWhenComplete(job, runner.run(false)).how, Assembly::Made);
    EXPECT_TRUE(outputAlreadyMade(job));
    // The parts are gone after the assembly, so the finished output has to be recognised before
    // missing parts are counted.
    EXPECT_EQ(assembleWhenComplete(job, runner.run(false)).how, Assembly::AlreadyMade);
    EXPECT_FALSE(std::filesystem::exists(partsFolder(job)));
}
