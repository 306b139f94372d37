// The window and what it shows: the emulated screen through the RGBI palette at 4:3, letter-boxed
// in black. Where the window has a surface of its own in memory (X11), the program draws into it
// itself in one pass, only the rows that changed, and no GL is loaded; elsewhere, or when
// SDL_RENDER_DRIVER names a renderer, SDL's renderer enlarges sharply by whole multiples and
// stretches smoothly the rest of the way.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "hosts/sdl/frame_exchange.h"
#include "hosts/shared/letterbox.h"
#include "hosts/shared/pointer_mapping.h"
#include "hosts/shared/scaler.h"

class Display {
 public:
  // Creates the window "ZAPHIVE", in full screen if asked; null with the reason in *error when
  // there is no display.
  static std::unique_ptr<Display> Open(std::string* error, bool fullscreen = false);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Draws the frame (black in text mode) and presents it. `shown`, when not null, is what the
  // window shows now: only the rows that differ from it are drawn again.
  void Show(const Frame& frame, const Frame* shown = nullptr);
  void ToggleFullscreen();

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
  void ShowOnSurface(const Frame& frame, const Frame* shown);
  void DrawableSize(int* w, int* h) const;
  bool OpenRenderer(std::string* error);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null when drawing on the window's surface
  Scaler scaler_;
  SDL_Surface* surface_ = nullptr;  // the one the scaler was set up for, and its size
  int surface_w_ = 0, surface_h_ = 0;
  int scaled_screen_w_ = 0, scaled_screen_h_ = 0;
  SDL_Texture* screen_ = nullptr;  // the emulated screen, one texel a pixel
  SDL_Texture* sharp_ = nullptr;   // the screen after the whole-multiple enlargement
  int screen_w_ = 0, screen_h_ = 0;
  int sharp_w_ = 0, sharp_h_ = 0;
  bool targets_ = false;
  WindowSize largest_ = {0, 0};  // the window's bound; 0 where there is none
  bool watching_ = false;
  SDL_Rect windowed_ = {0, 0, 0, 0};  // the window's place before full screen
};
