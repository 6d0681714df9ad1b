// The native operations behind "DovedArizez.Screen": the size and the
// orientation from the screen manager, and the four autorotation flags, which
// read and write bits 0..3 of its allowed-orientation mask. The script
// bindings wrap these. They need the screen manager to exist; without one
// the getters answer 0/false and the setters do nothing.
#pragma once

int Screen_GetWidth();                           // get_width
int Screen_GetHeight();                          // get_height
int Screen_GetOrientation();                     // get_orientation
bool Screen_GetAutorotateToPortrait();           // get_autorotateToPortrait, bit 0
bool Screen_GetAutorotateToPortraitUpsideDown(); // get_autorotateToPortraitUpsideDown, bit 1
bool Screen_GetAutorotateToLandscapeLeft();      // get_autorotateToLandscapeLeft, bit 2
bool Screen_GetAutorotateToLandscapeRight();     // get_autorotateToLandscapeRight, bit 3
void Screen_SetAutorotateToPortrait(bool allowed);
void Screen_SetAutorotateToPortraitUpsideDown(bool allowed);
void Screen_SetAutorotateToLandscapeLeft(bool allowed);
void Screen_SetAutorotateToLandscapeRight(bool allowed);
