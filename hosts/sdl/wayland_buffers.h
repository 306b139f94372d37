// The window's picture on Wayland without GL: buffers of shared memory that the program draws
// into itself and attaches to the surface SDL made for the window, as SDL's own window surface
// does on X11. SDL 2.26 has no such surface on Wayland and would draw through GL instead, on the
// processor where there is no GPU, with a thread for each core.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

class WaylandBuffers {
 public:
  // Null when the window is not on Wayland or its compositor offers no shared memory.
  static std::unique_ptr<WaylandBuffers> Open(SDL_Window* window);
  ~WaylandBuffers();
  WaylandBuffers(const WaylandBuffers&) = delete;
  WaylandBuffers& operator=(const WaylandBuffers&) = delete;

  // A buffer of w x h pixels that the compositor has let go of, as a surface to draw on; null
  // while every buffer is still being read. *holds_last says whether it holds the picture last
  // presented (so only what changed since needs drawing).
  SDL_Surface* Begin(int w, int h, bool* holds_last);
  // Shows the buffer Begin gave, telling the compositor which rectangles changed (all of it
  // when count is 0).
  void Present(const SDL_Rect* rects, int count);

  struct Buffer;  // one piece of shared memory and its wl_buffer

 private:
  WaylandBuffers() = default;
  Buffer* FreeBuffer(int w, int h);

  struct wl_display* display_ = nullptr;
  struct wl_surface* surface_ = nullptr;
  struct wl_event_queue* queue_ = nullptr;  // ours, so SDL's dispatching never meets our events
  struct wl_shm* shm_ = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  Buffer* drawing_ = nullptr;
  Buffer* last_ = nullptr;  // the one presented last
};
