// web_host.h - what the web page offers the web platform (web_library.js
// implements these on the page's side). No browser types here.
#pragma once

#include <cstdint>

extern "C" {
// The page's clock (performance.now), in milliseconds.
double vornitch_web_now_ms();
// Returns to the browser until the page's clock reaches `deadlineMs`, or
// earlier when a quit is requested; the page keeps running meanwhile.
void vornitch_web_wait_until(double deadlineMs);
// The display switched to `mode` (0x10E: the canvas; 3: the text screen).
void vornitch_web_set_mode(int mode);
// A frame is complete in the 128000 bytes of display memory at `bytes`; the
// page shows it at its next refresh.
void vornitch_web_present(const std::uint8_t* bytes);
// The presentation has ended (after its shutdown), with the run as it played
// as the query of the page's address (its link and its video job; "" when
// it showed no frame) and as the command that captures it ("" likewise).
void vornitch_web_ended(const char* runQuery, const char* captureCommand);
// A capture has ended; `log` is its whole log (capture_session.h), then the
// CRC-32 and the length of its soundtrack's bytes, and their format.
void vornitch_web_capture_done(const char* log, std::uint32_t soundCrc, double soundBytes,
                               int soundRateHz, int soundChannels, int soundBitsPerSample);
// For the page's video: `copies` video frames from frame `firstFrame` on
// show the picture in the `bytes` bytes at `planes` (Y'CbCr 4:2:0). May
// return to the browser meanwhile (Asyncify); 0 when the page wants the
// capture to stop.
int vornitch_web_capture_picture(const std::uint8_t* planes, double bytes, double firstFrame,
                                 double copies);
// For the page's video: the next bytes of the soundtrack.
void vornitch_web_capture_sound(const std::uint8_t* bytes, double count);
}
