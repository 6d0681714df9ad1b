// Home-made demo sounds: a recipe (a small text file in data/sounds) is
// rendered into the bytes of an audio file (WAV, Ogg Vorbis or MP3, through
// libsndfile) when the player data are written.
//
// Recipe lines (a word that starts with # starts a comment):
//   format wav|ogg|mp3|mod container and codec (default wav, 16-bit PCM)
//   rate <Hz>              sample rate (default 22050)
//   length <seconds>       duration (default 1)
//   tone <Hz> <amplitude> [<tremolo Hz>]   a sine, optionally amplitude-modulated
//   sweep <from Hz> <to Hz> <amplitude>    a linear chirp over the whole length
//   noise <amplitude> [<seed>]             white noise
//   fade <seconds>                         fade in and out at both ends
//   voice <amplitude> <text...>            the text spoken by espeak-ng, from the start
// Every partial is summed; the mix is clipped to [-1, 1].
//
// A module (format mod) is a four-channel tracker tune instead: one pattern of
// 64 rows at speed 6 and 125 BPM (7.68 s), a looped square-wave instrument,
// and per channel a line
//   channel <0-3> <note> <note> ...        notes C-1 to B-3 (C#2, A-3, ...) or
//                                          "-" for a rest, each four rows long
#pragma once

#include <string>

// Renders the recipe text into file bytes; false with a message on a bad
// recipe or an encoder failure.
bool RenderSoundRecipe(const std::string& recipe, std::string& bytes, std::string& error);
