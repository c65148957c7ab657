#pragma once

#include <cstddef>

// The browser's side of the web front end and services
// (platform/web/velora_library.js). Coordinates are the canvas's device
// pixels; texts are UTF-8. A returned char* was allocated with malloc and
// is the caller's to free.
extern "C" {
void vw_start();
// Writes the canvas's width and height in device pixels, the device's pixel
// ratio, and the safe area's insets in device pixels (top, right, bottom,
// left).
void vw_view(float* out);
double vw_now();

void vw_clear(float r, float g, float b, float a);
void vw_rect(float x, float y, float w, float h, float radius, float r, float g, float b, float a);
void vw_gradient(float x, float y, float w, float h, float radius, float r1, float g1, float b1,
                 float a1, float r2, float g2, float b2, float a2);
void vw_line(float x1, float y1, float x2, float y2, float width, float r, float g, float b,
             float a);
// The outline of a rounded rectangle, `width` thick, centred on its edge.
void vw_ring(float x, float y, float w, float h, float radius, float width, float r, float g,
             float b, float a);
// Clips what follows to the rectangle, within any clip already set, until
// the matching vw_unclip.
void vw_clip(float x, float y, float w, float h);
void vw_unclip();
double vw_measure(const char* text, std::size_t length, int pixelSize, int bold);
double vw_line_height(int pixelSize, int bold);
// One line with its box's top at y; a rim of `rim` pixels in the second colour
// when rim > 0.
void vw_text(const char* text, std::size_t length, float x, float y, int pixelSize, int bold,
             float r, float g, float b, float a, float rim, float rr, float rg, float rb);
void vw_save_png(const char* path);
// Whether the page is still taking the screenshot last asked for.
int vw_screenshot_pending();
// Marks the page's performance timeline at the first drawn frame.
void vw_first_drawn();
// How the page asks frames to be drawn (window.veloraRedraw): 0 only where
// they changed, 1 whole (to compare what that costs), 2 only where they
// changed and then whole again, each pair's pixels compared.
int vw_redraw_mode();
// The canvas's pixels kept, then compared with what it holds now: the
// page counts the frames compared, those drawn only in part, and those
// that differed.
void vw_check_begin(int part);
void vw_check_end();

void vw_field_theme(const char* face, const char* ink, const char* placeholder, const char* ring);
void vw_field_open(int id, const char* name, const char* placeholder, int maxLength, int wraps);
// The box in device pixels, and the padding within it above and below the
// text.
void vw_field_place(int id, float x, float y, float w, float h, float padTop, float padBottom,
                    int pixelSize, int bold, int align, int shown, int readOnly);
void vw_field_text(int id, const char* text);
void vw_field_close(int id);
// A line to the console: 0 debug, 1 info, 2 warn, 3 error.
void vw_console(int level, const char* line);

// The id of the input that has the page's focus, 0 for none.
int vw_field_focused();

// `ifNoneMatch` is empty for a plain GET.
void vw_http_start(int id, const char* url, const char* ifNoneMatch, double maxBytes,
                   int stallSeconds, int totalSeconds);
void vw_http_abort(int id);
char* vw_decode(const char* label, const char* bytes, std::size_t length);

char* vw_storage_get(const char* key, int* failed);
int vw_storage_set(const char* key, const char* value);

int vw_audio_available();
// The sample rate of the page's audio context, made on the first call; 0
// when none can be made.
int vw_audio_open();
void vw_audio_clip(int index, const float* samples, int count);
void vw_audio_play(int voice, int index, int loop);
void vw_audio_stop(int voice);

int vw_vibration_available();
void vw_vibrate(double milliseconds);
void vw_open_link(const char* url);

// The accessibility layer's elements, as a JSON array of nodes in reading
// order, and a sentence for its live region.
void vw_a11y_show(const char* nodes);
void vw_a11y_say(const char* text);

// A scenario run in the page has ended with this exit code.
void vw_scenario_done(int code);
}
