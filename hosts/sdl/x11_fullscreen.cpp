/*
 * Asks the X server directly about the window SDL made, through the display and window handles SDL
 * hands out. Each function fetches those handles anew, and on another video system gives false or
 * does nothing. The calls differ in how far they wait: XSync returns once the server has handled
 * all requests, XFlush only sends them.
 */
#include "hosts/sdl/x11_fullscreen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
  // SDL refuses to fill the structure unless the caller's version is set first.
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool X11WithoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return false;
  ::Display* display = info.info.x11.display;
  // An EWMH window manager names its check window on the root, and the window names itself.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The atom was looked up without creating it, so None means no client on this server ever used
  // that name.
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Window root = DefaultRootWindow(display);
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) != Success ||
      data == nullptr) {
    return true;
  }
  // A missing property still counts as a successful call, but its type comes back as None.
  const bool named = type == XA_WINDOW && format == 32 && count == 1;
  XFree(data);
  return !named;
}

bool X11WindowPlace(SDL_Window* window, SDL_Rect* place) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return false;
  ::Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  Window child;
  int x = 0, y = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own corner is translated to root coordinates instead.
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) ||
      !XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y,
                             &child)) {
    return false;
  }
  *place = {x, y, attributes.width, attributes.height};
  return true;
}

bool X11MoveResize(SDL_Window* window, int x, int y, int w, int h) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return false;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
  XFlush(info.info.x11.display);
  return true;
}

void X11Settle(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (X11Info(window, &info)) XSync(info.info.x11.display, False);
}
