/*
 * Checks who may make an output at the same time, using real lock files in a temporary folder. The
 * tests go through refusal(), which tries to take the lock and gives back the error text or
 * nothing, so outcomes compare as plain values. The other side of each conflict is a lock held in
 * the same process, one held by a forked child, or a link already at the lock's name.
 */
#include "jobs/output_lock.h"
#include "params/velto_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

using namespace velto;

namespace {

using Use = OutputLock::Use;

// The message a lock taken in this state stops with; none when it is taken.
std::optional<std::string> refusal(const std::string& output, const std::string& job, Use use)
{
    try {
        // A granted lock lives only until the return, so a successful try leaves nothing held for
        // the next check.
        const OutputLock lock(output, job, use);
        return std::nullopt;
    } catch (const Error& error) {
        return std::string(error.what());
    }
}

}  // namespace

TEST(OutputLock, OneJobMakesAnOutputItsSlicesShareItAndTheLastToLeaveRemovesIt)
{
    TempDir folder;
    const std::string output = folder.file("out.png"), busy = "\"" + output + "\" is being made by another run";
    struct Case {
        Use held, asked;
        bool sameJob;
        std::optional<std::string> refused;
    };
    const std::vector<Case> cases{
        {Use::Alone, Use::Alone, false, busy + "; wait for it to finish or choose another output"},
        {Use::Alone, Use::Alone, true, busy + " of this job; wait for it to finish"},
        {Use::Alone, Use::Shared, true, busy + " of this job; wait for it to finish"},
        {Use::Shared, Use::Alone, true, busy + " of this job; wait for it to finish"},
        {Use::Shared, Use::Shared, false, busy + "; wait for it to finish or choose another output"},
        {Use::Shared, Use::Shared, true, std::nullopt},
    };
    for (const Case& c : cases) {
        {
            // held outlives both tries below, and the inner block ends it before the file's
            // absence is checked. In the shared case the tried lock leaves first and held is the
            // last to go.
            const OutputLock held(output, "job a", c.held);
            EXPECT_EQ(refusal(output, c.sameJob ? "job a" : "job b", c.asked), c.refused);
            // A folder output's lock is its own, beside it.
            EXPECT_EQ(refusal(folder.file("frames/"), "job b", Use::Alone), std::nullopt);
        }
        EXPECT_FALSE(std::filesystem::exists(outputLockPath(output)));
        EXPECT_EQ(refusal(output, "job b", Use::Alone), std::nullopt);
    }
    EXPECT_EQ(outputLockPath(folder.file("frames/")), folder.file(".frames.velto022-lock"));
    EXPECT_EQ(folder.entryCount(), 0);
}

TEST(OutputLock, ARunKilledWhileItHoldsTheLockLeavesItFree)
{
    TempDir folder;
    const std::string output = folder.file("film.mp4");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        const OutputLock lock(output, "job a", Use::Alone);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    // Blocks until the child's byte arrives, which is sent only once it has the lock; without this
    // wait the next try could come first.
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_NE(refusal(output, "job b", Use::Alone), std::nullopt);
    kill(child, SIGKILL);
    // SIGKILL runs no destructors, so the lock has to come free with the process itself. Waiting
    // makes sure the child has ended before the next try.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(refusal(output, "job b", Use::Alone), std::nullopt);
    close(ready[0]);
    close(ready[1]);
}

TEST(OutputLock, ALinkPlantedAtTheLocksNameIsNotFollowed)
{
    TempDir folder;
    const std::string output = folder.file("out.png");
    // The link dangles: a create that followed it would make victim, which the last check would
    // find.
    std::filesystem::create_symlink(folder.file("victim"), outputLockPath(output));
    const std::optional<std::string> refused = refusal(output, "job a", Use::Alone);
    ASSERT_NE(refused, std::nullopt);
    EXPECT_EQ(refused->rfind("Cannot create the lock file \"" + outputLockPath(output) + "\".", 0), 0u) << *refused;
    EXPECT_FALSE(std::filesystem::exists(folder.file("victim")));
}
