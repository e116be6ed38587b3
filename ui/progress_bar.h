// The progress bar control (class "KVPB", one bar at a time) and the path shortening that fits
// a path into a static control.
#ifndef KORVANE_UI_PROGRESS_BAR_H
#define KORVANE_UI_PROGRESS_BAR_H

#include <windows.h>
#include <stdint.h>

// Registers the class and creates the bar as a visible child of parent on rect (parent's
// client coordinates), 0 % done; a bar that already exists is destroyed first. 1 or 0.
int CreateProgressBar(HINSTANCE instance, HWND parent, const RECT *rect);

// Shows done / total (unclamped: above 1 the bar is full and the text exceeds 100 %). Any
// thread; the bar repaints on its own thread. Nothing happens when there is no bar.
void SetProgressBarPosition(uint32_t done, uint32_t total);

// Lowers the filled width by one pixel: 1, or 0 when it is already empty or there is no bar.
// Any thread.
int StepProgressBarDown(void);

// Destroys the bar, if any, and unregisters its class. On the thread that created the bar.
void DestroyProgressBar(void);

// The width in pixels that a shortened path must stay below. Set by whichever page or dialog
// fills a path control, before calling ShortenPath; read by ShortenPath.
extern int gShorteningLimit;

// Sets gShorteningLimit for control: its width in pixels less a margin of 10.
void SetShorteningLimit(HWND control);

// path as control shows it: while the remaining path, measured in control's default device
// context font, is not below gShorteningLimit and has a backslash, its part up to the first
// backslash is dropped; "...\" then stands for what was dropped. Cut at 259 characters; the
// result lives in a process-wide buffer that the next call overwrites.
char *ShortenPath(HWND control, const char *path);

#endif
