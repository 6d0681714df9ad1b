#include "PlatformDependent/zEroziVidode/Services/iPhoneVideo.h"

#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// True from construction, so it also covers the time a movie spends waiting for a delayed start or
// its preload.
bool s_MoviePlaying = false;
double s_LastMovieEndTime = 0;
double s_StandInDuration = 1.0;
bool s_PlayerCanBeMade = true;
std::string s_PreloadError;
bool s_HasPreloadError = false;

// A platform movie that cannot start is reported, and the movie ends at once
// so the engine never stays paused behind it.
void ReportNoPlayer(const std::string& url)
{
    LogMessageString("Could not create a movie player for \"" + url + "\"", 0, __FILE__, __LINE__, kLogModeError, 0,
                     0);
}
} // namespace

void SetMovieStandIn(double durationSeconds, bool playerCanBeMade, const char* preloadError)
{
    s_StandInDuration = durationSeconds;
    s_PlayerCanBeMade = playerCanBeMade;
    // A separate flag tells "no error" from an error with empty text, which still makes the
    // preload fail.
    s_HasPreloadError = preloadError != nullptr;
    s_PreloadError = preloadError != nullptr ? preloadError : "";
}

bool MoviePlayerContext::isPlaying()
{
    return s_MoviePlaying;
}

double MoviePlayerContext::lastMovieEndTime()
{
    return s_LastMovieEndTime;
}

void MoviePlayerContext::ResetMovieState()
{
    s_MoviePlaying = false;
    s_LastMovieEndTime = 0;
}

MoviePlayerContext::MoviePlayerContext(NoStart, ColorRGBAf background, int controlMode, int scalingMode,
                                       bool cancelOnTouch)
    : m_BackgroundColor(background), m_MovieControlMode(controlMode), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Self(std::make_shared<MoviePlayerContext*>(this))
{
    // The pause comes before any start attempt, because a failed start calls finish inside the
    // constructor; pausing after that would leave the engine paused with no movie to resume it.
    s_MoviePlaying = true;
    ServicePausePlayer(2);
}

MoviePlayerContext::MoviePlayerContext(const std::string& url, ColorRGBAf background, int controlMode,
                                       int scalingMode, bool cancelOnTouch)
    : MoviePlayerContext(NoStart(), background, controlMode, scalingMode, cancelOnTouch)
{
    // A movie right after another one waits until the platform has let go
    // of the previous player.
    const float sinceLastEnd = float(ServiceTime()) - float(s_LastMovieEndTime);
    // The wait is the rest of the 0.75 s plus 0.1 s: a movie made 0.25 s after the last end starts
    // 0.6 s later.
    if (sinceLastEnd < 0.75f)
    {
        std::weak_ptr<MoviePlayerContext*> self = m_Self;
        ScheduleServiceAction(double(0.75f - sinceLastEnd) + 0.1, [self, url]() {
            if (auto context = self.lock())
                (*context)->actuallyStartTheMovie(url);
        });
    }
    else
        actuallyStartTheMovie(url);
}

// For the subclass this body finds nothing to do, as its own destructor has already dropped the
// player and set m_Finished.
MoviePlayerContext::~MoviePlayerContext()
{
    // A context that goes while it still waits to start, or while it plays,
    // ends its movie so the engine does not stay paused.
    if (m_Player || !m_Finished)
        MoviePlayerContext::finish();
}

void MoviePlayerContext::actuallyStartTheMovie(const std::string& url)
{
    if (!s_PlayerCanBeMade || url.empty())
    {
        ReportNoPlayer(url);
        finish();
        return;
    }
    m_Player = std::make_unique<MoviePlayerStandIn>();
    m_Player->url = url;
    m_Player->backgroundColor = m_BackgroundColor;
    m_Player->controlMode = m_MovieControlMode;
    m_Player->scalingMode = m_ScalingMode;
    // The stand-in preloads at once: the notification arrives on the next
    // pass of the run loop.
    std::weak_ptr<MoviePlayerContext*> self = m_Self;
    // The error is copied now, so a later SetMovieStandIn call does not change the result of a
    // preload already under way.
    const bool hasError = s_HasPreloadError;
    const std::string error = s_PreloadError;
    ScheduleServiceAction(0, [self, hasError, error]() {
        if (auto context = self.lock())
            (*context)->moviePreloadDidFinish(hasError ? error.c_str() : nullptr);
    });
}

void MoviePlayerContext::ScheduleFinished()
{
    std::weak_ptr<MoviePlayerContext*> self = m_Self;
    // The raw pointer serves only for comparison and is never dereferenced, since the player may
    // be gone when the action runs. The null test keeps a context without a player from matching a
    // null pointer.
    const MoviePlayerStandIn* player = m_Player.get();
    ScheduleServiceAction(s_StandInDuration, [self, player]() {
        // Only the player that was started posts its finished notification.
        if (auto context = self.lock())
            if ((*context)->m_Player.get() == player && player != nullptr)
                (*context)->moviePlayBackDidFinish();
    });
}

void MoviePlayerContext::moviePreloadDidFinish(const char* error)
{
    // The movie may have been stopped between its start and this notification; the player is then
    // gone and must not be started again.
    if (!m_Player)
        return;
    if (error != nullptr)
    {
        LogMessage(error, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        finish();
        return;
    }
    m_Player->playing = true;
    // The playing time counts from here, after the preload, and uses the duration set at this
    // moment.
    ScheduleFinished();
    if (m_CancelOnTouch)
        m_CancelView = std::make_unique<CancelMovieView>(this, float(ServiceTime()));
}

void MoviePlayerContext::stop()
{
    // The platform's stop posts the finished notification.
    if (m_Player)
    {
        m_Player->stopped = true;
        finish();
    }
}

void MoviePlayerContext::finish()
{
    m_Player.reset();
    EndMovie();
}

void MoviePlayerContext::EndMovie()
{
    // This sits before the m_Finished test, so a cancel view never outlives the call, even when
    // the movie has already ended.
    if (m_CancelView)
    {
        m_CancelView->inSuperview = false;
        m_CancelView.reset();
    }
    // Guards the steps below: a repeated finish must not resume the engine again or move the end
    // time that the next movie's wait is measured from.
    if (m_Finished)
        return;
    m_Finished = true;
    ServicePausePlayer(0);
    s_LastMovieEndTime = ServiceTime();
    s_MoviePlaying = false;
}

MoviePlayerContext_OS_3_2::MoviePlayerContext_OS_3_2(const std::string& url, ColorRGBAf background, int controlMode,
                                                     int scalingMode, bool cancelOnTouch)
    : MoviePlayerContext(NoStart(), background, controlMode, scalingMode, cancelOnTouch)
{
    // Started from this constructor's body, where the virtual call reaches this class's override;
    // from the base constructor it would run the base version. No wait after an earlier movie
    // applies here.
    actuallyStartTheMovie(url);
}

// Finishing has to happen here, because by the time the base destructor runs, the override that
// clears the controller state can no longer be reached.
MoviePlayerContext_OS_3_2::~MoviePlayerContext_OS_3_2()
{
    if (m_HasController || !m_Finished)
        MoviePlayerContext_OS_3_2::finish();
}

void MoviePlayerContext_OS_3_2::actuallyStartTheMovie(const std::string& url)
{
    // The stand-in system is 6.0, so the newer controller class is used.
    m_ControllerClass = "DuzadVideoViewController_IOS6";
    if (!s_PlayerCanBeMade || url.empty())
    {
        ReportNoPlayer(url);
        finish();
        return;
    }
    m_HasController = true;
    m_Player = std::make_unique<MoviePlayerStandIn>();
    m_Player->url = url;
    m_Player->backgroundColor = m_BackgroundColor;
    m_Player->controlStyle = 1;
    m_Player->controlStyle = m_MovieControlMode;
    m_Player->controlMode = m_MovieControlMode;
    m_Player->scalingMode = m_ScalingMode;
    m_Player->playing = true;
    ScheduleFinished();
    if (m_CancelOnTouch)
        m_CancelView = std::make_unique<CancelMovieView>(this, float(ServiceTime()));
}

void MoviePlayerContext_OS_3_2::finish()
{
    // After a failed start there is no player, and only the controller flag and EndMovie matter.
    if (m_Player)
    {
        m_Player->playing = false;
        m_Player->stopped = true;
    }
    m_Player.reset();
    m_HasController = false;
    EndMovie();
}

void CancelMovieView::touchesEnded()
{
    // With a start time of 10.0, a touch ending at 10.3 is ignored and leaves the view in place;
    // one ending at 10.5 stops the movie.
    if (float(ServiceTime()) - movieStartTime < 0.5f)
        return;
    // Set before stop, because stop leads to EndMovie, which destroys this view; no member may be
    // touched after that call.
    inSuperview = false;
    if (moviePlayerContext != nullptr)
        moviePlayerContext->stop();
}
