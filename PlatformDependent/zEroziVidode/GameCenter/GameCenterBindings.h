// The internal calls of GameCenterPlatform (17) and GcLeaderboard (4) in
// "DovedArizez.SocialPlatforms.GameCenter". Each forwards to the glue of
// GameCenter.h; none raises: failures reach scripts through the glue's
// callbacks.
#pragma once

// Registers the 21 calls with the runtime (while it starts, before any
// script runs). The application's internal-call list calls it.
void RegisterGameCenterInternalCalls();
// The registered names, in registration order (21 entries).
const char* const* GetGameCenterInternalCallNames(int& r_count);
