/*
 * Opens a private event queue on SDL's Wayland connection, binds the compositor's shared memory
 * there, and keeps a small set of buffers that are drawn on the processor. A frame goes through
 * Begin, which picks or makes an idle buffer of the right size, and then Present, which attaches
 * it to SDL's surface and marks it busy. It becomes idle again when a release event on the private
 * queue is dispatched, which happens at the next search for a buffer. The display and surface stay
 * SDL's, so this object must be destroyed before SDL closes them.
 */
#include "hosts/sdl/wayland_buffers.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace {

// One on screen and one to draw: a compositor that still reads both holds the next frame back
// until it lets one go, which paces the drawing to its own.
constexpr size_t kMostBuffers = 2;

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* shm = static_cast<wl_shm**>(data);
  // Only the first match is bound. The bound object inherits the registry's queue, and so do the
  // pools and buffers later made from it.
  if (*shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

// Needed though empty: libwayland aborts when an event arrives for a listener entry that is null.
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};

}  // namespace

struct WaylandBuffers::Buffer {
  wl_buffer* buffer = nullptr;
  // mmap reports failure with MAP_FAILED, not null, so that value stands for "nothing mapped".
  void* pixels = MAP_FAILED;
  size_t bytes = 0;
  int w = 0, h = 0;
  bool busy = false;  // attached, not yet released by the compositor
  SDL_Surface* surface = nullptr;

  // Each part is checked because FreeBuffer can drop a half-built buffer. The SDL surface only
  // borrows the pixels, so it goes before they are unmapped.
  ~Buffer() {
    if (surface != nullptr) SDL_FreeSurface(surface);
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != MAP_FAILED) munmap(pixels, bytes);
  }
};

namespace {

void OnRelease(void* data, wl_buffer*) {
  static_cast<WaylandBuffers::Buffer*>(data)->busy = false;
}

const wl_buffer_listener kBufferListener = {OnRelease};

}  // namespace

std::unique_ptr<WaylandBuffers> WaylandBuffers::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  std::unique_ptr<WaylandBuffers> buffers(new WaylandBuffers());
  buffers->display_ = info.info.wl.display;
  buffers->surface_ = info.info.wl.surface;
  buffers->queue_ = wl_display_create_queue(buffers->display_);
  if (buffers->queue_ == nullptr) return nullptr;
  // The wrapper puts the registry on our queue from its creation. Setting the queue on the
  // registry afterwards would leave a moment in which its events could land on SDL's queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(buffers->display_));
  if (wrapper == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), buffers->queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  if (registry == nullptr) return nullptr;
  wl_registry_add_listener(registry, &kRegistryListener, &buffers->shm_);
  // Blocks until the compositor has announced its globals, so shm_ is settled when this returns.
  // The listener writes straight into the object's field, which stays put because the object is on
  // the heap.
  wl_display_roundtrip_queue(buffers->display_, buffers->queue_);
  wl_registry_destroy(registry);
  if (buffers->shm_ == nullptr) return nullptr;
  return buffers;
}

// Everything that lives on the queue must be destroyed before the queue itself. The flush sends
// the destroy requests out. Also runs when Open gives up halfway, hence the null checks.
WaylandBuffers::~WaylandBuffers() {
  buffers_.clear();
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (queue_ != nullptr) {
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }
}

WaylandBuffers::Buffer* WaylandBuffers::FreeBuffer(int w, int h) {
  // Releases the compositor sent since the last look (SDL's reading of the connection queued
  // them on our queue).
  wl_display_dispatch_queue_pending(display_, queue_);
  // Idle buffers of another size are dropped. A busy one stays until its release and still counts
  // towards kMostBuffers, so after a resize there may be no buffer for a while.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    Buffer& b = **it;
    if (!b.busy && (b.w != w || b.h != h)) {
      // A stale last_ could equal the address of a later buffer, and Begin would then claim that
      // an empty one holds the last picture.
      if (last_ == &b) last_ = nullptr;
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
  // The buffer presented last is preferred, since the caller then redraws only what changed; the
  // other one holds an older picture.
  for (const auto& b : buffers_) {
    if (!b->busy && b.get() == last_) return b.get();
  }
  for (const auto& b : buffers_) {
    if (!b->busy) return b.get();
  }
  if (buffers_.size() >= kMostBuffers) return nullptr;
  auto b = std::make_unique<Buffer>();
  // Four bytes a pixel with no padding: 640 x 400 gives a stride of 2560 and 1,024,000 bytes.
  const int stride = w * 4;
  b->bytes = static_cast<size_t>(stride) * static_cast<size_t>(h);
  b->w = w, b->h = h;
  const int fd = memfd_create("zaphive-picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // A new memfd is empty, and touching a mapping beyond the file's end raises SIGBUS.
  if (ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  b->pixels = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (b->pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(b->bytes));
  // The mapping and the pool request keep the memory alive without this descriptor; libwayland
  // duplicates it when it queues the request.
  close(fd);
  // XRGB makes the compositor ignore the top byte, which SDL's ARGB surface treats as alpha, so
  // whatever drawing leaves there cannot make the window see-through.
  b->buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  if (b->buffer == nullptr) return nullptr;
  // The listener keeps the Buffer's address, which does not change when the unique_ptr moves into
  // the vector.
  wl_buffer_add_listener(b->buffer, &kBufferListener, b.get());
  b->surface =
      SDL_CreateRGBSurfaceWithFormatFrom(b->pixels, w, h, 32, stride, SDL_PIXELFORMAT_ARGB8888);
  if (b->surface == nullptr) return nullptr;
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

SDL_Surface* WaylandBuffers::Begin(int w, int h, bool* holds_last) {
  // An empty size leaves drawing_ null, just as having no idle buffer does, and Present then does
  // nothing.
  drawing_ = w > 0 && h > 0 ? FreeBuffer(w, h) : nullptr;
  *holds_last = drawing_ != nullptr && drawing_ == last_;
  return drawing_ != nullptr ? drawing_->surface : nullptr;
}

void WaylandBuffers::Present(const SDL_Rect* rects, int count) {
  if (drawing_ == nullptr) return;
  wl_surface_attach(surface_, drawing_->buffer, 0, 0);
  // Damage in buffer pixels needs version 4 of the surface; before it, all of it is damaged.
  const bool in_buffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= 4;
  if (count == 0 || !in_buffer) {
    if (in_buffer) {
      wl_surface_damage_buffer(surface_, 0, 0, drawing_->w, drawing_->h);
    } else {
      wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    }
  }
  for (int i = 0; in_buffer && i < count; ++i) {
    wl_surface_damage_buffer(surface_, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
  }
  // Attach and damage are only pending state until the commit applies them together.
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  // Setting this after the flush loses no release, because our queue is dispatched only in
  // FreeBuffer.
  drawing_->busy = true;
  last_ = drawing_;
  drawing_ = nullptr;
}
