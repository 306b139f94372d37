/*
 * Shows the game's frames in an SDL window by one of three routes chosen in Open: Wayland buffers,
 * the window's own surface, or an SDL renderer. The renderer redraws the whole picture each time,
 * while the surface routes can draw just the rows that differ from the frame already shown. Either
 * way the picture is letterboxed and the overlay goes on last. Scalers, stage and textures are
 * kept between frames and remade when what they were built for changes. The remaining code bounds
 * the window's size and moves it between windowed and full screen, doing the window manager's part
 * on X11 when there is none.
 */
#include "hosts/sdl/display.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/sdl/x11_fullscreen.h"
#include "hosts/shared/letterbox.h"
#include "pc/screen.h"

namespace {

// A GL driver that rasterizes on the processor (Mesa's llvmpipe without a GPU, as under Xvfb)
// costs about twice what SDL's own software renderer does for this picture.
bool RasterizesOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // Comparing six characters takes in opengl, opengles and opengles2 alike.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  // Fetched through SDL, so this code needs no GL header or library of its own.
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  return name != nullptr &&
         (std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
          std::strstr(name, "swrast") != nullptr);
}

// The largest display's size: no window needs more, and a bare X server grants any size asked.
WindowSize LargestDisplay() {
  // Width and height are taken separately: displays of 1920x1200 and 2560x1080 give 2560x1200.
  // With no readable display the result stays 0x0, and Open sets a maximum size only when both
  // sides are above zero.
  WindowSize largest = {0, 0};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    largest.w = std::max(largest.w, bounds.w);
    largest.h = std::max(largest.h, bounds.h);
  }
  return largest;
}

// The window's first size: the one chosen, within the desktop, or the default that fits it.
WindowSize StartingSize(const WindowChoice& choice, const SDL_Rect& desktop) {
  // One side at or below zero is enough to discard the choice.
  if (choice.w <= 0 || choice.h <= 0) return DefaultWindowSize(desktop.w, desktop.h);
  return BoundedWindowSize(choice.w, choice.h, {desktop.w, desktop.h});
}

// The sixteen colours, dimmed or not, as pixels of `format`.
void MapPalette(const SDL_PixelFormat* format, bool dim, uint32_t (&palette)[16]) {
  for (int i = 0; i < 16; ++i) {
    // The colours are packed as 0xRRGGBB: 0xAA5500 splits into 0xAA, 0x55 and 0x00.
    const uint32_t rgb = dim ? DimmedRgb(kPaletteRgb[i]) : kPaletteRgb[i];
    palette[i] = SDL_MapRGB(format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
}

std::vector<SDL_Rect> ToSdlRects(const std::vector<PixelRect>& list) {
  std::vector<SDL_Rect> sdl;
  sdl.reserve(list.size());
  for (const PixelRect& r : list) sdl.push_back({r.x, r.y, r.w, r.h});
  return sdl;
}

}  // namespace

// The last argument of setenv, 0, leaves a value already in the environment alone. Call this
// before SDL's video starts, or the drivers may not see the names.
void NameWindowClass() {
  // SDL 2.26 has no hint for either: its X11 and Wayland drivers read these variables.
  setenv("SDL_VIDEO_X11_WMCLASS", ZAPHIVE_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZAPHIVE_APP_ID, 0);
}

// Runs before the renderer hears of a new size (it was registered first), so a window grown
// past the bound is shrunk back before any buffer of that size is made.
int Display::KeepWithinBounds(void* self, SDL_Event* event) {
  auto* display = static_cast<Display*>(self);
  // SDL ignores what an event watch returns, so each path returns 1 and the event goes on to its
  // other listeners.
  if (event->type != SDL_WINDOWEVENT ||
      event->window.windowID != SDL_GetWindowID(display->window_) ||
      (event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED &&
       event->window.event != SDL_WINDOWEVENT_RESIZED)) {
    return 1;
  }
  const WindowSize bounded =
      BoundedWindowSize(event->window.data1, event->window.data2, display->largest_);
  if (bounded.w != event->window.data1 || bounded.h != event->window.data2) {
    // The corrected size comes back here as another event, and the exchange ends once
    // BoundedWindowSize returns it unchanged.
    SDL_SetWindowSize(display->window_, bounded.w, bounded.h);
  }
  return 1;
}

std::unique_ptr<Display> Display::Open(std::string* error, bool fullscreen,
                                       const WindowChoice& choice) {
  // Owned from the start, so an early return runs the destructor, which checks for each part
  // whether it was made.
  std::unique_ptr<Display> display(new Display());
  SDL_Rect desktop = {0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = {0, 0, 0, 0};
  const WindowSize size = StartingSize(choice, desktop);
  display->largest_ = LargestDisplay();
  display->smooth_ = choice.smooth;
  // A driver named in the environment skips both surface routes, so that the renderer asked for is
  // the one used.
  const bool renderer_named = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
  // Otherwise SDL backs the window's surface with a hidden GL framebuffer, on the processor
  // where there is no GPU.
  if (!renderer_named) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  display->window_ =
      SDL_CreateWindow("ZAPHIVE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                           (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (display->window_ == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  // The callback reads window_ and largest_, so both are set by now. SDL calls watches in the
  // order they were added, so this must also stay ahead of OpenRenderer.
  SDL_AddEventWatch(KeepWithinBounds, display.get());
  display->watching_ = true;
  bool on_surface = false;
  if (!renderer_named) {
    display->wayland_ = WaylandBuffers::Open(display->window_);
    const SDL_Surface* surface =
        display->wayland_ != nullptr ? nullptr : SDL_GetWindowSurface(display->window_);
    // The scaler is given 32-bit pixel values, so a surface of another depth is passed over for
    // the renderer.
    on_surface =
        display->wayland_ != nullptr || (surface != nullptr && surface->format->BytesPerPixel == 4);
  }
  if (!on_surface && !display->OpenRenderer(error)) return nullptr;
  // Set only now because OpenRenderer may have lowered largest_ to the renderer's texture limits.
  if (display->largest_.w > 0 && display->largest_.h > 0) {
    SDL_SetWindowMaximumSize(display->window_, display->largest_.w, display->largest_.h);
  }
  SDL_ShowCursor(SDL_DISABLE);
  if (fullscreen) {
    // Leaving full screen returns to the window the game opens by default.
    display->windowed_ = {desktop.x + std::max(0, desktop.w - size.w) / 2,
                          desktop.y + std::max(0, desktop.h - size.h) / 2, size.w, size.h};
    display->MatchWindowToSdl();
  }
  // A default frame paints the window once before the game has a picture to show.
  display->Show(Frame{});
  return display;
}

// SDL's renderer, where the window has no surface of its own to draw on or one is named.
bool Display::OpenRenderer(std::string* error) {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // Only SDL's own choice is second-guessed; a renderer named in the environment is kept even if
  // it draws on the processor.
  if (renderer_ != nullptr && SDL_getenv("SDL_RENDER_DRIVER") == nullptr &&
      RasterizesOnTheProcessor(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    // The software renderer's frame then goes to X as an image of the window's size as SDL
    // knows it, not through that same GL driver, which sizes its buffers after the X window
    // itself: on a bare X server that is whatever size another client asked for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // If the software renderer cannot be made, a slow GL one is still better than no window.
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  // Decides whether ShowOnRenderer can scale in two steps through an intermediate texture or must
  // copy straight to the window.
  targets_ = SDL_RenderTargetSupported(renderer_);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    largest_ = LimitWindowSize(largest_, info.max_texture_width, info.max_texture_height);
  }
  return true;
}

// The watch goes first, so no event reaches a Display that is half taken down. The Wayland buffers
// and the textures go before the window and the renderer they were made from. surface_ is not
// freed here, because it only points at a surface that belongs to the window or to the Wayland
// buffers; stage_ is the Display's own.
Display::~Display() {
  if (watching_) SDL_DelEventWatch(KeepWithinBounds, this);
  if (stage_ != nullptr) SDL_FreeSurface(stage_);
  wayland_.reset();
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (screen_ != nullptr) SDL_DestroyTexture(screen_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    X11Settle(window_);
    SDL_DestroyWindow(window_);
  }
}

// Makes the textures ShowOnRenderer draws through and keeps them while their sizes hold. screen_
// has the frame's size and sharp_ its whole multiple: a 320x200 frame at scales 4 and 4 needs
// 1280x800. The result is false only when screen_ cannot be made, since drawing can do without
// sharp_.
bool Display::Prepare(int width, int height, int scaled_w, int scaled_h) {
  if (screen_ == nullptr || screen_w_ != width || screen_h_ != height) {
    if (screen_ != nullptr) SDL_DestroyTexture(screen_);
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (screen_ == nullptr) return false;
    // Nearest keeps pixel edges hard in the whole multiple; the linear mode set on sharp_ below
    // softens only the last stretch into the box.
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    screen_w_ = width, screen_h_ = height;
  }
  if (!targets_) return true;
  if (sharp_ == nullptr || sharp_w_ != scaled_w || sharp_h_ != scaled_h) {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               scaled_w, scaled_h);
    // Without the intermediate the picture is still right, only less smooth.
    if (sharp_ == nullptr)
      targets_ = false;
    else
      SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    sharp_w_ = scaled_w, sharp_h_ = scaled_h;
  }
  return true;
}

// `shown` is the frame the window already holds, or null to have everything drawn. False comes
// only from the Wayland route, when it had no buffer to draw in.
bool Display::Show(const Frame& frame, const Frame* shown) {
  // An overlay is drawn over a whole picture, and one that goes leaves a whole one behind.
  const bool overlay = !overlay_.Empty();
  // The row comparison looks at frame pixels alone, so it would leave an old overlay's marks
  // standing in rows that did not change.
  if (overlay || overlay_shown_) shown = nullptr;
  overlay_shown_ = overlay;
  if (renderer_ != nullptr) {
    ShowOnRenderer(frame);
    return true;
  }
  return ShowOnSurface(frame, shown);
}

bool Display::ShowOnSurface(const Frame& frame, const Frame* shown) {
  SDL_Surface* surface = nullptr;
  if (wayland_ != nullptr) {
    int w = 0, h = 0;
    DrawableSize(&w, &h);
    bool holds_last = false;
    surface = wayland_->Begin(w, h, &holds_last);
    if (surface == nullptr) return false;
    // This buffer may hold an older picture, so skipping the rows unchanged since the last frame
    // would leave stale ones in it.
    if (!holds_last) shown = nullptr;
  } else {
    surface = SDL_GetWindowSurface(window_);
  }
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return true;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return true;
  std::vector<SDL_Rect> rects;
  bool whole = false;
  DrawOnPixels(surface, frame, shown, &rects, &whole);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (wayland_ != nullptr) {
    // An unchanged frame is not presented at all, and a count of 0 stands for the whole surface,
    // so the two cases must be told apart here.
    if (whole || !rects.empty()) {
      wayland_->Present(rects.data(), whole ? 0 : static_cast<int>(rects.size()));
    }
  } else if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
  return true;
}

void Display::ConfigureScaler(SDL_Surface* surface, const Frame& frame, const PixelRect& box) {
  uint32_t palette[16];
  MapPalette(surface->format, overlay_.dim, palette);
  scaler_.Configure(frame.width, frame.height, surface->w, surface->h, box, palette,
                    SDL_MapRGB(surface->format, 0, 0, 0));
  // Remembers what the scaler is set up for, so that DrawOnPixels can tell when it no longer fits.
  // The pointer serves only for comparison with the next surface.
  surface_ = surface;
  surface_w_ = surface->w, surface_h_ = surface->h;
  scaled_screen_w_ = frame.width, scaled_screen_h_ = frame.height;
  scaled_dim_ = overlay_.dim;
}

// Draws the frame on a surface the caller has locked if need be, and reports what to send on:
// everything when *whole is set, otherwise the rectangles in *rects. If both come back empty,
// nothing changed.
void Display::DrawOnPixels(SDL_Surface* surface, const Frame& frame, const Frame* shown,
                           std::vector<SDL_Rect>* rects, bool* whole) {
  const bool graphics = frame.mode != ScreenMode::Text && frame.width > 0 && frame.height > 0;
  const Letterbox fit = FitLetterbox(surface->w, surface->h, frame.width, frame.height);
  *whole = shown == nullptr || shown->mode != frame.mode || shown->width != frame.width ||
           shown->height != frame.height;
  // A new surface, size, box or dimming makes the scaler's setup stale and leaves no earlier
  // pixels to build on, so the setup is redone and everything drawn.
  if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_ ||
      scaled_screen_w_ != frame.width || scaled_screen_h_ != frame.height ||
      scaler_.Box() != fit.box || scaled_dim_ != overlay_.dim) {
    ConfigureScaler(surface, frame, fit.box);
    *whole = true;
  }
  // Stretching is needed when the whole multiple does not fill the box exactly: 320x200 at scales
  // 4 and 4 is 1280x800, which fills a 1280x800 box but not one of 1280x960.
  const bool stretch = smooth_ && (fit.box.w != frame.width * fit.scale_x ||
                                   fit.box.h != frame.height * fit.scale_y);
  if (!graphics || fit.box.w <= 0) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    *whole = true;
  } else if (stretch) {
    DrawSmoothly(surface, frame, fit);
    *whole = true;
  } else if (*whole) {
    // DrawRows covers only the picture, so the bars around it are painted here. The partial update
    // below leaves them alone, as they have not changed.
    scaler_.DrawBars(surface->pixels, surface->pitch);
    scaler_.DrawRows(frame.pixels.data(), 0, frame.height, surface->pixels, surface->pitch);
  } else {
    // Runs of changed rows, each drawn and sent on as one rectangle.
    const uint8_t* now = frame.pixels.data();
    const uint8_t* before = shown->pixels.data();
    const size_t row = static_cast<size_t>(frame.width);
    for (int y = 0; y < frame.height;) {
      if (std::memcmp(now + y * row, before + y * row, row) == 0) {
        ++y;
        continue;
      }
      // `end` is one past the run: if rows 10 to 12 changed, y is 10 and end becomes 13, and the
      // search resumes at row 13.
      int end = y + 1;
      while (end < frame.height && std::memcmp(now + end * row, before + end * row, row) != 0) {
        ++end;
      }
      const RowSpan span = scaler_.DrawRows(now, y, end, surface->pixels, surface->pitch);
      // The span counts surface rows, with last exclusive. An empty one put nothing on the
      // surface, so there is nothing to send.
      if (span.last > span.first) {
        rects->push_back({fit.box.x, span.first, fit.box.w, span.last - span.first});
      }
      y = end;
    }
  }
  // With no picture to sit on, the overlay is laid out in a 4:3 box.
  if (!overlay_.Empty()) {
    DrawOverlayOnPixels(surface,
                        graphics ? fit.box : FitLetterbox(surface->w, surface->h, 4, 3).box);
  }
}

// The whole multiple drawn sharp into a stage of its own, then stretched into the box.
void Display::DrawSmoothly(SDL_Surface* surface, const Frame& frame, const Letterbox& fit) {
  const int stage_w = frame.width * fit.scale_x, stage_h = frame.height * fit.scale_y;
  // Judged before the stage may be replaced below; a new stage clears it again, because its scaler
  // setup depends on the size and pixel format.
  bool configured = stage_ != nullptr && stage_screen_w_ == frame.width &&
                    stage_screen_h_ == frame.height && stage_dim_ == overlay_.dim;
  if (stage_ == nullptr || stage_->w != stage_w || stage_->h != stage_h ||
      stage_->format->format != surface->format->format) {
    if (stage_ != nullptr) SDL_FreeSurface(stage_);
    // SDL_SoftStretchLinear works between surfaces of the same 32-bit format, so the stage takes
    // the window's.
    stage_ = SDL_CreateRGBSurfaceWithFormat(0, stage_w, stage_h, 32, surface->format->format);
    if (stage_ == nullptr) return;
    configured = false;
  }
  if (!configured) {
    uint32_t palette[16];
    MapPalette(stage_->format, overlay_.dim, palette);
    stage_scaler_.Configure(frame.width, frame.height, stage_w, stage_h, {0, 0, stage_w, stage_h},
                            palette, SDL_MapRGB(stage_->format, 0, 0, 0));
    stage_screen_w_ = frame.width, stage_screen_h_ = frame.height;
    stage_dim_ = overlay_.dim;
  }
  stage_scaler_.DrawRows(frame.pixels.data(), 0, frame.height, stage_->pixels, stage_->pitch);
  // The bars come from scaler_, which knows the box within the window; stage_scaler_ fills its
  // stage from edge to edge and has none.
  scaler_.DrawBars(surface->pixels, surface->pitch);
  SDL_Rect box = {fit.box.x, fit.box.y, fit.box.w, fit.box.h};
  SDL_SoftStretchLinear(stage_, nullptr, surface, &box);
}

// Dimming needs no step here, since it is already in the palette the frame was drawn with. The
// shadow goes first so that the light parts lie on top of it.
void Display::DrawOverlayOnPixels(SDL_Surface* surface, const PixelRect& box) {
  const OverlayRects rects = LayOutOverlay(overlay_, box);
  const auto fill = [surface](const std::vector<PixelRect>& list, Uint32 colour) {
    const std::vector<SDL_Rect> sdl = ToSdlRects(list);
    SDL_FillRects(surface, sdl.data(), static_cast<int>(sdl.size()), colour);
  };
  fill(rects.shadow, SDL_MapRGB(surface->format, 0, 0, 0));
  fill(rects.light, SDL_MapRGB(surface->format, 255, 255, 255));
}

void Display::ShowOnRenderer(const Frame& frame) {
  // Each call starts from a cleared window, since SDL does not promise that the back buffer
  // survives a present.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int drawable_w = 0, drawable_h = 0;
  SDL_GetRendererOutputSize(renderer_, &drawable_w, &drawable_h);
  const bool graphics = frame.mode != ScreenMode::Text && frame.width > 0 && frame.height > 0;
  const Letterbox fit = FitLetterbox(drawable_w, drawable_h, frame.width, frame.height);
  if (graphics && fit.box.w > 0 &&
      Prepare(frame.width, frame.height, frame.width * fit.scale_x, frame.height * fit.scale_y)) {
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_, nullptr, &texels, &pitch) == 0) {
      for (int y = 0; y < frame.height; ++y) {
        // The pitch is in bytes and may be more than four times the width, so each row is found
        // from it and not by running on from the last.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
        const uint8_t* source = frame.pixels.data() + y * frame.width;
        // The mask keeps the index within the sixteen colours, and the top byte makes the texel
        // opaque.
        for (int x = 0; x < frame.width; ++x) row[x] = 0xFF000000u | kPaletteRgb[source[x] & 15];
      }
      SDL_UnlockTexture(screen_);
    }
    const SDL_Rect box = {fit.box.x, fit.box.y, fit.box.w, fit.box.h};
    if (targets_) {
      // First the exact multiple into sharp_, then that into the box; the target must be the
      // window again before the second copy.
      SDL_SetRenderTarget(renderer_, sharp_);
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, sharp_, nullptr, &box);
    } else {
      SDL_RenderCopy(renderer_, screen_, nullptr, &box);
    }
  }
  if (!overlay_.Empty())
    DrawOverlayOnRenderer(graphics ? fit.box : FitLetterbox(drawable_w, drawable_h, 4, 3).box);
  SDL_RenderPresent(renderer_);
}

void Display::DrawOverlayOnRenderer(const PixelRect& box) {
  // Here the palette is never dimmed, so black is blended over the finished picture instead. At
  // alpha 160 about 95/255 of each channel remains: 255 becomes 95. Blending is then switched off
  // again, so later fills are plain.
  if (overlay_.dim) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 160);
    const SDL_Rect all = {box.x, box.y, box.w, box.h};
    SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }
  const OverlayRects rects = LayOutOverlay(overlay_, box);
  const auto fill = [this](const std::vector<PixelRect>& list, Uint8 level) {
    const std::vector<SDL_Rect> sdl = ToSdlRects(list);
    SDL_SetRenderDrawColor(renderer_, level, level, level, 255);
    SDL_RenderFillRects(renderer_, sdl.data(), static_cast<int>(sdl.size()));
  };
  fill(rects.shadow, 0);
  fill(rects.light, 255);
}

void Display::ToggleFullscreen() {
  // The desktop flag includes SDL_WINDOW_FULLSCREEN's bit, so this is true for either kind of full
  // screen. The place is saved before SDL changes the window, as afterwards it would be the
  // screen's.
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) KeepWindowedPlace();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  MatchWindowToSdl();
}

void Display::KeepWindowedPlace() {
  // Without a window manager SDL hears of the window's size only when the server answers the move
  // that left full screen, and a quick toggle can come first: it would keep the full screen's size
  // as the window's. The server knows the size at once.
  if (X11WithoutWindowManager(window_) && X11WindowPlace(window_, &windowed_)) return;
  // With a window manager, or when the server gives no answer, SDL's own figures are used.
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

// Reads the full-screen flag, so it must come after SDL has been told of the change. When going
// back to a window it uses windowed_, which KeepWindowedPlace or Open has filled in.
void Display::MatchWindowToSdl() {
  if (!X11WithoutWindowManager(window_)) return;
  // With nobody to grant SDL's request, the window is given the place it asked for here.
  SDL_Rect place = windowed_;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &place) != 0) return;
  }
  // An empty place is ignored rather than shrinking the window to nothing.
  if (place.w > 0 && place.h > 0) X11MoveResize(window_, place.x, place.y, place.w, place.h);
}

bool Display::Fullscreen() const {
  return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

WindowSize Display::WindowedSize() const {
  // In full screen SDL would give the screen's size, so the size kept for the return is the
  // answer.
  if (Fullscreen()) return {windowed_.w, windowed_.h};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

bool Display::HasFocus() const {
  return SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS;
}

// Sizes here are in pixels, which on a high-density display differ from window units: an 800x600
// window at scale 2 has 1600x1200 to draw on.
void Display::DrawableSize(int* w, int* h) const {
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, w, h);
  } else {
    SDL_GetWindowSizeInPixels(window_, w, h);
  }
}

// The box is fitted in pixels and then turned into window units, so both sizes are needed. It
// assumes a 4:3 picture and does not depend on the current frame.
WindowBox Display::PictureBox() const {
  int drawable_w = 0, drawable_h = 0, window_w = 0, window_h = 0;
  DrawableSize(&drawable_w, &drawable_h);
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const Letterbox fit = FitLetterbox(drawable_w, drawable_h, 4, 3);
  return BoxInWindow(fit.box, drawable_w, drawable_h, window_w, window_h);
}

double Display::RefreshPeriodMs() const {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it does not know it, so anything under 24 falls back to 60 Hz,
  // about 16.7 ms; a 144 Hz display gives about 6.9 ms.
  if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate >= 24) {
    return 1000.0 / mode.refresh_rate;
  }
  return 1000.0 / 60;
}
