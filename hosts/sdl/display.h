// The window and what it shows: the emulated screen through the RGBI palette at 4:3, letter-boxed
// in black, and the host's overlay over it. Where the window has pixels of its own in memory
// (SDL's window surface on X11, shared memory on Wayland), the program draws into them itself in
// one pass, only the rows that changed, and no GL is loaded: sharp, each screen pixel a block of
// window pixels, or smooth, the whole multiple stretched the rest of the way. Elsewhere, or when
// SDL_RENDER_DRIVER names a renderer, SDL's renderer enlarges sharply by whole multiples and
// stretches smoothly the rest of the way.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/sdl/frame_exchange.h"
#include "hosts/sdl/wayland_buffers.h"
#include "hosts/shared/letterbox.h"
#include "hosts/shared/overlay.h"
#include "hosts/shared/pointer_mapping.h"
#include "hosts/shared/scaler.h"

// How the window starts besides full screen: its size (0 x 0: one that fits the desktop) and
// whether the picture is enlarged smoothly.
struct WindowChoice {
  int w = 0, h = 0;
  bool smooth = false;
};

// Names the window's class (X11's WM_CLASS) and its Wayland app id after the menu entry, so that
// desktops tie the window to it; before the video starts, which is when SDL reads them. A name
// the player's environment already gives is kept.
void NameWindowClass();

class Display {
 public:
  // Creates the window "ZAPHIVE", in full screen if asked; null with the reason in *error when
  // there is no display.
  static std::unique_ptr<Display> Open(std::string* error, bool fullscreen = false,
                                       const WindowChoice& choice = {});
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Draws the frame (black in text mode) and the overlay, and presents them. `shown`, when not
  // null, is what the window shows now: only the rows that differ from it are drawn again. False
  // when nothing could be presented yet (every buffer still with the compositor): try again.
  bool Show(const Frame& frame, const Frame* shown = nullptr);
  void ToggleFullscreen();
  // What is drawn over the picture from the next Show on.
  void SetOverlay(const Overlay& overlay) { overlay_ = overlay; }
  bool Fullscreen() const;
  // The window's size when it is not in full screen.
  WindowSize WindowedSize() const;

  SDL_Window* Window() const { return window_; }
  bool HasFocus() const;
  // The 4:3 picture's box in window coordinates, where pointer events are measured.
  WindowBox PictureBox() const;
  // Milliseconds between display refreshes.
  double RefreshPeriodMs() const;

 private:
  Display() = default;
  bool Prepare(int width, int height, int scaled_w, int scaled_h);
  static int KeepWithinBounds(void* self, SDL_Event* event);
  // Without a window manager, resizes the window to what SDL took its size to be.
  void MatchWindowToSdl();
  // Notes the window's place before it goes full screen, for the way back.
  void KeepWindowedPlace();
  void ShowOnRenderer(const Frame& frame);
  void DrawOverlayOnRenderer(const PixelRect& box);
  bool ShowOnSurface(const Frame& frame, const Frame* shown);
  // Draws the frame into the pixels of `surface`; the rectangles changed go to *rects, or
  // *whole says all of it did.
  void DrawOnPixels(SDL_Surface* surface, const Frame& frame, const Frame* shown,
                    std::vector<SDL_Rect>* rects, bool* whole);
  void ConfigureScaler(SDL_Surface* surface, const Frame& frame, const PixelRect& box);
  void DrawSmoothly(SDL_Surface* surface, const Frame& frame, const Letterbox& fit);
  void DrawOverlayOnPixels(SDL_Surface* surface, const PixelRect& box);
  void DrawableSize(int* w, int* h) const;
  bool OpenRenderer(std::string* error);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null when drawing on the window's surface
  Scaler scaler_;
  SDL_Surface* surface_ = nullptr;  // the one the scaler was set up for, and its size
  int surface_w_ = 0, surface_h_ = 0;
  int scaled_screen_w_ = 0, scaled_screen_h_ = 0;
  bool scaled_dim_ = false;                  // the scaler's palette is the dimmed one
  std::unique_ptr<WaylandBuffers> wayland_;  // the window's pixels on Wayland
  bool smooth_ = false;
  SDL_Surface* stage_ = nullptr;  // smooth: the whole multiple, before it is stretched
  Scaler stage_scaler_;
  int stage_screen_w_ = 0, stage_screen_h_ = 0;  // what the stage's scaler was set up for
  bool stage_dim_ = false;
  Overlay overlay_;
  bool overlay_shown_ = false;     // the window shows an overlay that must be drawn over
  SDL_Texture* screen_ = nullptr;  // the emulated screen, one texel a pixel
  SDL_Texture* sharp_ = nullptr;   // the screen after the whole-multiple enlargement
  int screen_w_ = 0, screen_h_ = 0;
  int sharp_w_ = 0, sharp_h_ = 0;
  bool targets_ = false;
  WindowSize largest_ = {0, 0};  // the window's bound; 0 where there is none
  bool watching_ = false;
  SDL_Rect windowed_ = {0, 0, 0, 0};  // the window's place before full screen
};
