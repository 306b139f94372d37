// The browser's services, as browser.js gives them to the web host. Everything here runs on the
// page's one thread; only zap_sleep hands the thread back to the browser before it returns.
#pragma once

#include <cstdint>

extern "C" {

// Sleeps for up to ms milliseconds, or less when an event handler calls zap_wake.
void zap_sleep(double ms);
void zap_wake(void);

// Asks for zap_present_frame at the next animation frame.
void zap_request_frame(void);
// Puts rows [first, last) of the RGBA picture on the canvas, which takes its size.
void zap_canvas_show(const uint8_t* rgba, int width, int height, int first, int last);
// The canvas's place on the page: x, y, width, height in client coordinates.
void zap_canvas_box(double box[4]);

// The speaker's audio graph, an audio worklet that plays what it is given; 1 when made.
int zap_audio_open(int sample_rate);
// Where the audio clock is, in samples; and n samples to be heard from its sample `at` on.
double zap_audio_position(void);
void zap_audio_play(const float* samples, int n, double at);
// 2 running, 1 suspended, 0 none or closed.
int zap_audio_state(void);
void zap_audio_resume(void);
void zap_audio_suspend(void);

void zap_toggle_fullscreen(void);
// The page's window: its CSS pixels' size in device pixels.
double zap_device_pixel_ratio(void);
// The game paused (1) or going on (0): the page says so and its pause button follows.
void zap_page_paused(int paused);
// The game stands in its pause, its last picture on the canvas.
void zap_page_standing();
// What is drawn over the picture: dimmed or not, and `shadows` black then `lights` white
// rectangles (x, y, w, h each, in device pixels of a picture w x h).
void zap_overlay_show(int dim, const int* rects, int shadows, int lights, int width, int height);
// What the PC was last asked for (an InputAsked): the page offers its text field and keys where
// keystrokes are read.
void zap_page_asked(int asked);
// Gives the page's text field the focus, which raises a phone's keyboard.
void zap_focus_text_field(void);
void zap_page_message(const char* text);
// The program ended: its exit status, and what the page says about it.
void zap_page_ended(int status, const char* text);

// What the page prepared before the program started (free each): the folder with the pictures
// and the record, the recording to replay and the name it was asked for by, and a problem that
// keeps anything from running.
char* zap_page_folder(void);
char* zap_page_replay(void);
char* zap_page_replay_name(void);
char* zap_page_problem(void);

// Called by the page.
void zap_present_frame(void);
void zap_flush_recording(void);
// The pause button; the page resized while paused.
void zap_toggle_pause(void);
void zap_redraw_overlay(void);
// The text field's typed text (UTF-8) and the on-screen keys (a character code: 'Y', 'N', 13
// for Enter, 8 for Backspace).
void zap_type_text(const char* utf8);
void zap_press_key(int character);
// The gamepad as the page read it at an animation frame (buttons: 1 A, 2 B, 4 Start), and the
// last one gone.
void zap_pad(int stick_x, int stick_y, int dpad_x, int dpad_y, int buttons, int trigger);
void zap_pad_gone(void);
}
