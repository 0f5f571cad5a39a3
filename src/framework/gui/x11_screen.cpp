/*
 * Gathers the ScreenFacts for one window from several queries: the window's attributes and its
 * position translated to the root, Xinerama monitors through a libXinerama bound at run time, the
 * work area from the root's properties, and the frame extents from the window or an ancestor.
 * cardinals is the shared property reader behind the last two. A failed query leaves only its own
 * part empty or defaulted; only a window that cannot be read or placed makes the whole answer
 * nullopt.
 */
#include "framework/gui/x11_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "framework/gui/x11_visibility.h"
#include "util/runtime_library.h"

namespace varek {

namespace {

// Deeper than any host nests its windows.
constexpr int MAX_ANCESTORS = 64;
constexpr const char* XINERAMA_LIBRARY = "libXinerama.so.1";

// libXinerama's record of one monitor (X11/extensions/Xinerama.h).
struct XineramaScreen {
    // The layout must match libXinerama's record, because query_screens returns an array of these
    // that is indexed directly.
    int screen_number;
    short x_org;
    short y_org;
    short width;
    short height;
};
using XineramaIsActive = Bool (*)(Display*);
using XineramaQueryScreens = XineramaScreen* (*)(Display*, int*);

struct Xinerama {
    XineramaIsActive is_active = nullptr;
    XineramaQueryScreens query_screens = nullptr;
};

// Bound once; empty where the library is missing.
const Xinerama& xinerama() {
    // A function-local static is initialised once, even with concurrent callers. functions stays
    // empty unless both symbols bind, so a set is_active always comes with a set query_screens.
    static const Xinerama bound = [] {
        Xinerama functions;
        const Result<void*> library = open_runtime_library(XINERAMA_LIBRARY);
        if (!library.ok()) return functions;
        std::string missing;
        Xinerama found;
        if (bind_symbol(*library, XINERAMA_LIBRARY, "XineramaIsActive", found.is_active, missing) &&
            bind_symbol(*library, XINERAMA_LIBRARY, "XineramaQueryScreens", found.query_screens, missing)) {
            functions = found;
        }
        return functions;
    }();
    return bound;
}

std::vector<ScreenRect> monitors(Display* display) {
    std::vector<ScreenRect> found;
    const Xinerama& library = xinerama();
    // Empty, not one entry, when the library is missing or Xinerama is inactive.
    if (library.is_active == nullptr || !library.is_active(display)) return found;
    int count = 0;
    XineramaScreen* screens = library.query_screens(display, &count);
    if (screens == nullptr) return found;
    for (int i = 0; i < count; ++i)
        found.push_back({screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    XFree(screens);
    return found;
}

// A CARDINAL[] property of `window`, or empty.
std::vector<long> cardinals(Display* display, ::Window window, const char* name) {
    std::vector<long> values;
    // True for only_if_exists: an atom nobody has interned yet gives None, and no window can carry
    // that property, so no property request is made.
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // At most 1024 items are read. A property of another type or format yields an empty vector.
    const int status = XGetWindowProperty(display, window, property, 0, 1024, False, XA_CARDINAL, &type,
                                          &format, &count, &after, &data);
    if (status == Success && type == XA_CARDINAL && format == 32 && data != nullptr) {
        // Xlib hands 32-bit items as longs.
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

std::optional<ScreenRect> work_area(Display* display, ::Window root) {
    const std::vector<long> areas = cardinals(display, root, "_NET_WORKAREA");
    const std::vector<long> desktop = cardinals(display, root, "_NET_CURRENT_DESKTOP");
    // _NET_WORKAREA holds x, y, width and height for each desktop. With 2 desktops (8 values) and
    // desktop 1 current, the area starts at value 4. Desktop 3 would need 16 values, so it falls
    // back to desktop 0.
    std::size_t index = desktop.empty() || desktop[0] < 0 ? 0 : std::size_t(desktop[0]);
    if (areas.size() < 4) return std::nullopt;
    if (4 * index + 4 > areas.size()) index = 0;
    const long* area = areas.data() + 4 * index;
    // A zero or negative width or height counts as no work area.
    if (area[2] <= 0 || area[3] <= 0) return std::nullopt;
    return ScreenRect{int(area[0]), int(area[1]), int(area[2]), int(area[3])};
}

// The frame of the nearest window on the way up to the root that has one.
FrameExtents frame_extents(Display* display, ::Window window) {
    ::Window current = window;
    // The walk stops at the first window with four or more values, at the root (x11_parent gives
    // 0), or after MAX_ANCESTORS steps, which yields a default FrameExtents.
    for (int depth = 0; depth < MAX_ANCESTORS; ++depth) {
        const std::vector<long> extents = cardinals(display, current, "_NET_FRAME_EXTENTS");
        if (extents.size() >= 4) return {int(extents[0]), int(extents[1]), int(extents[2]), int(extents[3])};
        current = x11_parent(display, current);
        if (current == 0) break;
    }
    return {};
}

}  // namespace

std::optional<ScreenFacts> query_screen_facts(Display* display, unsigned long window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.screen == nullptr)
        return std::nullopt;
    const ::Window root = attributes.root;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // Gives the window's origin in root coordinates. If the translation fails, the result is
    // nullopt.
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return std::nullopt;
    ScreenFacts facts;
    facts.screen = {0, 0, WidthOfScreen(attributes.screen), HeightOfScreen(attributes.screen)};
    facts.monitors = monitors(display);
    facts.work_area = work_area(display, root);
    facts.window = {x, y, attributes.width, attributes.height};
    facts.frame = frame_extents(display, window);
    return facts;
}

}  // namespace varek
