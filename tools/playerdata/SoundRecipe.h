// Home-made demo sounds: a recipe (a small text file in data/sounds) is
// rendered into the bytes of an audio file (WAV, Ogg Vorbis or MP3, through
// libsndfile) when the player data are written.
//
// Recipe lines (# starts a comment):
//   format wav|ogg|mp3     container and codec (default wav, 16-bit PCM)
//   rate <Hz>              sample rate (default 22050)
//   length <seconds>       duration (default 1)
//   tone <Hz> <amplitude> [<tremolo Hz>]   a sine, optionally amplitude-modulated
//   sweep <from Hz> <to Hz> <amplitude>    a linear chirp over the whole length
//   noise <amplitude> [<seed>]             white noise
//   fade <seconds>                         fade in and out at both ends
// Every partial is summed; the mix is clipped to [-1, 1].
#pragma once

#include <string>

// Renders the recipe text into file bytes; false with a message on a bad
// recipe or an encoder failure.
bool RenderSoundRecipe(const std::string& recipe, std::string& bytes, std::string& error);
