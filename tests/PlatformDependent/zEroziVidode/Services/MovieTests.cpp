/*
 * Checks when movies start, end and give control back to the player, using a clock the tests move
 * by hand. A context pauses the player with state 2 when created and resumes it with 0 when the
 * movie ends. MoviePlayerContext starts through queued service actions, which run only when At is
 * called, while MoviePlayerContext_OS_3_2 starts in its constructor. The time of the last end is
 * shared by all contexts and can delay the next start.
 */
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Services/iPhoneVideo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MoviePlayerContext::ResetMovieState();
        ClearServiceActions();
        GetServiceHost().timeSinceStartup = [this]() { return m_Now; };
        GetServiceHost().pausePlayer = [this](int state) { m_Pauses.push_back(state); };
        SetMovieStandIn(3.0);
    }
    void TearDown() override
    {
        ClearServiceActions();
        ResetServiceHost();
        SetMovieStandIn(1.0);
    }
    // Runs the actions due at a time.
    void At(double time)
    {
        m_Now = time;
        // Runs twice so that an action queued by the first run for this same moment is also
        // carried out.
        RunDueServiceActions();
        RunDueServiceActions();
    }
    // Ends one movie at a time, so the next start measures from it.
    void EndAMovieAt(double time)
    {
        m_Now = time;
        MoviePlayerContext_OS_3_2 movie("file:///m.mp4", {}, 0, 0, false);
        movie.stop();
        // Drops the pause and resume of this helper movie, so a test sees only its own.
        m_Pauses.clear();
    }
    double m_Now = 10;
    std::vector<int> m_Pauses;
};

TEST_F(MovieTest, StartSoonAfterTheLastEndWaits)
{
    EndAMovieAt(10);
    m_Now = 10.25;
    MoviePlayerContext soon("file:///a.mp4", {}, 1, 2, false);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    // The player is paused at once, even though the movie itself has to wait.
    EXPECT_EQ(m_Pauses, std::vector<int>{2});
    // The delay counts from creation: 10.25 + 0.6 = 10.85, so 10.84 is just too early and 10.86
    // just late enough.
    At(10.84);
    EXPECT_EQ(soon.moviePlayer(), nullptr) << "0.6 s have not passed yet";
    At(10.86);
    ASSERT_NE(soon.moviePlayer(), nullptr);
    EXPECT_EQ(soon.moviePlayer()->scalingMode, 2);
    EXPECT_TRUE(soon.moviePlayer()->playing);
    // Started at 10.86, the three-second movie ends at 13.86.
    At(13.9);
    EXPECT_FALSE(MoviePlayerContext::isPlaying()) << "the stand-in finishes after its set time";
    EXPECT_EQ(m_Pauses, (std::vector<int>{2, 0}));

    EndAMovieAt(20);
    m_Now = 22;
    MoviePlayerContext later("file:///b.mp4", {}, 0, 0, false);
    EXPECT_NE(later.moviePlayer(), nullptr) << "two seconds later it starts at once";
}

TEST_F(MovieTest, CancelViewGuardsTheFirstHalfSecond)
{
    for (bool osVariant : {false, true})
    {
        m_Pauses.clear();
        m_Now = 100;
        std::unique_ptr<MoviePlayerContext> movie;
        if (osVariant)
            movie = std::make_unique<MoviePlayerContext_OS_3_2>("file:///c.mp4", ColorRGBAf{}, 0, 0, true);
        else
        {
            movie = std::make_unique<MoviePlayerContext>("file:///c.mp4", ColorRGBAf{}, 0, 0, true);
            // The base class has its cancel view only after its queued start has run.
            At(100);
        }
        ASSERT_NE(movie->cancelView(), nullptr) << osVariant;
        // A touch 0.3 s after the start is ignored; one after 0.6 s ends the movie.
        m_Now = 100.3;
        movie->cancelView()->touchesEnded();
        EXPECT_TRUE(MoviePlayerContext::isPlaying()) << osVariant;
        m_Now = 100.6;
        movie->cancelView()->touchesEnded();
        EXPECT_FALSE(MoviePlayerContext::isPlaying()) << osVariant;
        // Stopping, destroying and running late actions after the end must not resume the player a
        // second time or move the end time.
        movie->stop();
        movie.reset();
        At(200);
        EXPECT_EQ(m_Pauses, (std::vector<int>{2, 0})) << "resumed exactly once, variant " << osVariant;
        EXPECT_EQ(MoviePlayerContext::lastMovieEndTime(), 100.6);
    }
}

TEST_F(MovieTest, FailuresResumeAtOnce)
{
    SetMovieStandIn(3.0, false);
    m_Now = 50;
    MoviePlayerContext_OS_3_2 none("file:///d.mp4", {}, 0, 0, false);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(m_Pauses, (std::vector<int>{2, 0}));

    SetMovieStandIn(3.0, true, "The file is damaged");
    m_Pauses.clear();
    m_Now = 60;
    MoviePlayerContext broken("file:///e.mp4", {}, 0, 0, false);
    // The preload error shows up only when the queued start runs.
    At(60);
    EXPECT_FALSE(MoviePlayerContext::isPlaying()) << "a preload error ends the movie";
    EXPECT_EQ(m_Pauses, (std::vector<int>{2, 0}));
}

TEST_F(MovieTest, ContextGoneBeforeItsDelayedStart)
{
    EndAMovieAt(10);
    m_Now = 10.1;
    {
        MoviePlayerContext gone("file:///f.mp4", {}, 0, 0, false);
    }
    // The start was due at 10.7, after the context was destroyed, so running the queue here must
    // not reach the dead object.
    At(20);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
}
} // namespace
