#include "frontend/sdl/window_manager.h"

#include <SDL_syswm.h>

#ifdef ORX_WITH_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace frontend {

#ifdef ORX_WITH_X11
namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// The window named by the window manager's check property on `window`, or 0.
Window CheckWindow(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

// The atoms the window manager lists as supported include `wanted`.
bool Supported(Display* display, Window root, Atom supported, Atom wanted) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &left,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace
#endif

bool WindowManagerDoesFullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return true;
#ifdef ORX_WITH_X11
    if (info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        const Window root = DefaultRootWindow(display);
        // The check window may be gone: a failed request must not end the program.
        XSync(display, False);
        const auto old_handler = XSetErrorHandler(&IgnoreErrors);
        // A running window manager names its own check window on the root window and on
        // that window itself; a stale property left by one that ended does not.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const Window wm = CheckWindow(display, root, check);
        const bool running = wm != 0 && CheckWindow(display, wm, check) == wm;
        const bool full = running && Supported(display, root, XInternAtom(display, "_NET_SUPPORTED", False),
                                               XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
        XSync(display, False);
        XSetErrorHandler(old_handler);
        return full;
    }
#endif
    // Wayland compositors and the console's own display make every full-screen request come true.
    return true;
}

}  // namespace frontend
