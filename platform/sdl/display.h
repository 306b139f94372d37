// The window and what it shows: the emulated screen through the RGBI palette, enlarged sharply
// by whole multiples, stretched smoothly the rest of the way to 4:3, letter-boxed in black.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/frame_exchange.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/pointer_mapping.h"

class Display {
 public:
  // Creates the window "ZAPHIVE", in full screen if asked; null with the reason in *error when
  // there is no display.
  static std::unique_ptr<Display> Open(std::string* error, bool fullscreen = false);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Draws the frame (black in text mode) and presents it.
  void Show(const Frame& frame);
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

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;  // the emulated screen, one texel a pixel
  SDL_Texture* sharp_ = nullptr;   // the screen after the whole-multiple enlargement
  int screen_w_ = 0, screen_h_ = 0;
  int sharp_w_ = 0, sharp_h_ = 0;
  bool targets_ = false;
  WindowSize largest_ = {0, 0};  // the window's bound; 0 where there is none
  bool watching_ = false;
  SDL_Rect windowed_ = {0, 0, 0, 0};  // the window's place before full screen
};
