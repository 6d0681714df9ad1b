// Full-screen movies over a stand-in player that plays for a set time
// without decoding and then posts its finished notification. The engine is
// paused from the start call until finish, which resumes it once.
// Delayed starts and the player's notifications run as service actions
// (RunDueServiceActions).
#pragma once

#include <memory>
#include <string>

struct ColorRGBAf
{
    float r = 0, g = 0, b = 0, a = 1;
};

// The stand-in platform player.
struct MoviePlayerStandIn
{
    std::string url;
    ColorRGBAf backgroundColor;
    int controlMode = 0;
    int controlStyle = 0;
    int scalingMode = 0;
    bool playing = false;
    bool stopped = false;
};

// Stand-in platform settings: how long every movie plays, and whether the
// player (or the view controller) can be made. A preload error text, when
// set, is reported by the next preload.
void SetMovieStandIn(double durationSeconds, bool playerCanBeMade = true, const char* preloadError = nullptr);

class CancelMovieView;

class MoviePlayerContext
{
public:
    // initAndPlay:backgroundColor:movieControlMode:scalingMode:cancelOnTouch:
    MoviePlayerContext(const std::string& url, ColorRGBAf background, int controlMode, int scalingMode,
                       bool cancelOnTouch);
    virtual ~MoviePlayerContext(); // dealloc

    static bool isPlaying();
    // Seconds of the clock when the last movie ended.
    static double lastMovieEndTime();
    static void ResetMovieState();

    virtual void actuallyStartTheMovie(const std::string& url);
    virtual void moviePreloadDidFinish(const char* error);
    void moviePlayBackDidFinish() { finish(); }
    virtual void stop();
    virtual void finish();

    const MoviePlayerStandIn* moviePlayer() const { return m_Player.get(); }
    const CancelMovieView* cancelView() const { return m_CancelView.get(); }
    CancelMovieView* cancelView() { return m_CancelView.get(); }

protected:
    // The second constructor form lets the subclass start on its own.
    struct NoStart {};
    MoviePlayerContext(NoStart, ColorRGBAf background, int controlMode, int scalingMode, bool cancelOnTouch);
    // Ends with resume, end time and flag, shared by both variants.
    void EndMovie();
    // Schedules the stand-in's finished notification for this player.
    void ScheduleFinished();

    std::unique_ptr<MoviePlayerStandIn> m_Player;
    ColorRGBAf m_BackgroundColor;
    int m_MovieControlMode;
    int m_ScalingMode;
    bool m_CancelOnTouch;
    std::unique_ptr<CancelMovieView> m_CancelView;
    // Delayed actions hold this token, so that a context that is gone is
    // never called back.
    std::shared_ptr<MoviePlayerContext*> m_Self;
    bool m_Finished = false;
};

// Presents the shell's movie view controller instead of driving the player.
class MoviePlayerContext_OS_3_2 : public MoviePlayerContext
{
public:
    MoviePlayerContext_OS_3_2(const std::string& url, ColorRGBAf background, int controlMode, int scalingMode,
                              bool cancelOnTouch);
    ~MoviePlayerContext_OS_3_2() override;

    void actuallyStartTheMovie(const std::string& url) override;
    void moviePreloadDidFinish(const char*) override {}
    void stop() override { finish(); }
    void finish() override;

    // The view controller class chosen by name.
    const std::string& movieControllerClass() const { return m_ControllerClass; }
    bool hasMovieController() const { return m_HasController; }

private:
    std::string m_ControllerClass;
    bool m_HasController = false;
};

// A clear view over the movie; a touch that ends at least 0.5 s after it
// appeared stops the movie.
class CancelMovieView
{
public:
    CancelMovieView(MoviePlayerContext* context, float startTime)
        : moviePlayerContext(context), movieStartTime(startTime)
    {
    }
    void touchesEnded();
    bool inSuperview = true;
    MoviePlayerContext* moviePlayerContext;
    float movieStartTime;
};
