// Screenshots requested by scripts, written as PNG files into the user's
// Documents folder.
//
// Part of library Player. QueueScreenshot stores the request; the shell's
// main surface calls UpdateCaptureScreenshot when it presents a frame (with
// the frame buffer to read bound), which reads the frame back through the
// player's hooks (PlayerHooks::ReadFramePixels), or with a supersize n >= 2
// renders the render manager's cameras and the GUI n x n times with
// sub-pixel offsets into an image n times as wide and as high. The window
// is the render manager's, else the hooks' render window rectangle. A writer
// thread converts the image to RGB24, encodes and writes it; it is reused for
// every screenshot, and a capture waits for the previous writer first.
//
// Reports: "Failed to capture screen shot" (the request is dropped),
// "Failed to store screen shot" (from the writer thread).
//
// Main thread only, except the writer itself.
#pragma once

#include <string>

enum
{
    kMaxScreenshotSupersize = 16,
};

// The path becomes the Documents folder joined with name; supersize is
// clamped to 0..16. A later request replaces one not yet captured. A name
// with a ".." component, or no Documents folder to put it in, is refused
// with "Failed to capture screen shot" (nothing is queued).
void QueueScreenshot(const std::string& name, int supersize);
// The same request for a picture in folder (created when missing) instead of
// the Documents folder: the shell's periodic screenshots go this way.
void QueueScreenshotInFolder(const std::string& folder, const std::string& name, int supersize);
bool IsScreenshotQueued();
// Captures the queued screenshot, if any; the request is cleared whether or
// not the capture works.
void UpdateCaptureScreenshot();
// Waits until the writer thread has written its screenshot (scene switches
// and shutdown call this; the thread must be joined before the process ends).
void WaitForScreenshotWriter();
