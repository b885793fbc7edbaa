#include "platform/GameWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace tavrin {

struct WindowDisplay::Connection {
    Display* display = nullptr;
    // Set by Xlib's I/O error path (the server went away); from then on the connection
    // answers nothing and every call reports "no window".
    std::atomic<bool> broken{false};
    // The code of the last protocol error on this connection (BadWindow when a window
    // vanished between two requests); 0 when none. Only touched on the owning thread.
    int lastError = 0;
    bool hasClientIds = false;  // XRes 1.2: the server knows each client's process id
    Atom wmState = None;
    Atom netWmPid = None;
    Atom netWmName = None;
    Atom utf8String = None;
};

namespace {

// Xlib's error handlers are process-wide; the default ones end the program. Ours records
// errors on our own connections and leaves other connections to whatever handler was
// installed before.
std::mutex g_registryMutex;
std::map<Display*, WindowDisplay::Connection*> g_connections;
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousIoErrorHandler = nullptr;

WindowDisplay::Connection* FindConnection(Display* display) {
    std::lock_guard lock(g_registryMutex);
    const auto it = g_connections.find(display);
    return it == g_connections.end() ? nullptr : it->second;
}

int HandleProtocolError(Display* display, XErrorEvent* event) {
    if (WindowDisplay::Connection* connection = FindConnection(display)) {
        connection->lastError = event->error_code;
        return 0;
    }
    return g_previousErrorHandler ? g_previousErrorHandler(display, event) : 0;
}

int HandleIoError(Display* display) {
    // Xlib calls this first and the display's exit handler after it. For our connections the
    // exit handler (MarkBroken) keeps the program alive, and a lost server needs no message;
    // other connections keep what they had.
    if (FindConnection(display) != nullptr) {
        return 0;
    }
    return g_previousIoErrorHandler ? g_previousIoErrorHandler(display) : 0;
}

void MarkBroken(Display*, void* data) {
    // Returning instead of exiting is allowed: Xlib marks the display dead and every later
    // call on it returns at once.
    static_cast<WindowDisplay::Connection*>(data)->broken = true;
}

void InstallHandlersOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        g_previousErrorHandler = XSetErrorHandler(&HandleProtocolError);
        g_previousIoErrorHandler = XSetIOErrorHandler(&HandleIoError);
    });
}

bool Usable(const WindowDisplay::Connection* connection) {
    return connection != nullptr && connection->display != nullptr && !connection->broken;
}

bool HasProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return status == Success && type != None;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

// The application's own window for a top-level window: the window itself when it carries
// WM_STATE or when nothing below it does (no window manager: the application's window is
// the top-level one); otherwise the nearest descendant with WM_STATE (a reparenting window
// manager's frame holds it).
Window ClientWindowOf(WindowDisplay::Connection& connection, Window topLevel) {
    Display* display = connection.display;
    if (HasProperty(display, topLevel, connection.wmState)) {
        return topLevel;
    }
    constexpr int kMaxDepth = 3;  // frames nest the client one or two levels down
    std::vector<Window> level = ChildrenOf(display, topLevel);
    for (int depth = 0; depth < kMaxDepth && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window child : level) {
            if (HasProperty(display, child, connection.wmState)) {
                return child;
            }
            const std::vector<Window> grandChildren = ChildrenOf(display, child);
            next.insert(next.end(), grandChildren.begin(), grandChildren.end());
        }
        level = std::move(next);
    }
    return topLevel;
}

std::string TextPropertyToUtf8(Display* display, XTextProperty& property) {
    std::string text;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i) {
            text += list[i];
        }
        XFreeStringList(list);
    } else if (property.value != nullptr && property.format == 8) {
        text.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    }
    return text;
}

}  // namespace

WindowDisplay::WindowDisplay(const std::string& displayName) {
    InstallHandlersOnce();
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr) {
        return;
    }
    m_connection = std::make_unique<Connection>();
    Connection& connection = *m_connection;
    connection.display = display;
    {
        std::lock_guard lock(g_registryMutex);
        g_connections[display] = &connection;
    }
    XSetIOErrorExitHandler(display, &MarkBroken, &connection);

    connection.wmState = XInternAtom(display, "WM_STATE", False);
    connection.netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    connection.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    connection.utf8String = XInternAtom(display, "UTF8_STRING", False);

    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    connection.hasClientIds = XResQueryExtension(display, &eventBase, &errorBase) &&
                              XResQueryVersion(display, &major, &minor) &&
                              (major > 1 || (major == 1 && minor >= 2));
}

WindowDisplay::~WindowDisplay() {
    if (!m_connection) {
        return;
    }
    XCloseDisplay(m_connection->display);
    std::lock_guard lock(g_registryMutex);
    g_connections.erase(m_connection->display);
}

bool WindowDisplay::IsOpen() const {
    return Usable(m_connection.get());
}

int WindowDisplay::WindowProcessId(WindowHandle window) {
    if (!IsOpen() || window == 0) {
        return 0;
    }
    Connection& connection = *m_connection;
    Display* display = connection.display;
    if (connection.hasClientIds) {
        // The server's own record of the client that created the window: it holds for
        // windows whose program sets no _NET_WM_PID (LWJGL 2 game windows).
        XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* values = nullptr;
        int pid = 0;
        if (XResQueryClientIds(display, 1, &spec, &count, &values) == Success) {
            for (long i = 0; i < count && pid <= 0; ++i) {
                pid = XResGetClientPid(&values[i]);
            }
            XResClientIdsDestroy(count, values);
        }
        if (pid > 0) {
            return pid;
        }
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int pid = 0;
    if (XGetWindowProperty(display, window, connection.netWmPid, 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
        // Format-32 properties arrive as an array of long, whatever the size of long.
        pid = static_cast<int>(*reinterpret_cast<const long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

WindowHandle WindowDisplay::FindProcessWindow(const std::vector<int>& processIds, int timeoutMs) {
    if (!IsOpen() || processIds.empty()) {
        return 0;
    }
    Connection& connection = *m_connection;
    Display* display = connection.display;
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(std::max(timeoutMs, 0));
    constexpr auto kPause = std::chrono::milliseconds(20);
    while (true) {
        // XQueryTree lists the root's children bottom to top: walk from the topmost down.
        const std::vector<Window> topLevels = ChildrenOf(display, DefaultRootWindow(display));
        for (auto it = topLevels.rbegin(); it != topLevels.rend() && IsOpen(); ++it) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, *it, &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                continue;
            }
            const Window client = ClientWindowOf(connection, *it);
            const int owner = WindowProcessId(client);
            if (owner > 0 &&
                std::find(processIds.begin(), processIds.end(), owner) != processIds.end()) {
                return client;
            }
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!IsOpen() || elapsed >= limit) {
            return 0;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPause, limit - elapsed));
    }
}

bool WindowDisplay::SetWindowTitle(WindowHandle window, const std::string& utf8Title) {
    if (!IsOpen() || window == 0) {
        return false;
    }
    Connection& connection = *m_connection;
    Display* display = connection.display;
    connection.lastError = 0;

    // WM_NAME in the legacy encodings (Latin-1 text as STRING, anything else as
    // COMPOUND_TEXT); XStoreName would pass the UTF-8 bytes off as Latin-1.
    char* list[] = {const_cast<char*>(utf8Title.c_str())};
    XTextProperty property{};
    int status = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property);
    if (status < Success) {
        status = Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &property);
    }
    if (status >= Success) {
        XSetWMName(display, window, &property);
        XFree(property.value);
    }
    // _NET_WM_NAME: the UTF-8 title that current window managers and taskbars show.
    XChangeProperty(display, window, connection.netWmName, connection.utf8String, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title.data()),
                    static_cast<int>(utf8Title.size()));
    // One round trip, so that a window that vanished reports its BadWindow here.
    XSync(display, False);
    return IsOpen() && connection.lastError == 0;
}

WindowTitles WindowDisplay::ReadWindowTitles(WindowHandle window) {
    WindowTitles titles;
    if (!IsOpen() || window == 0) {
        return titles;
    }
    Connection& connection = *m_connection;
    Display* display = connection.display;
    XTextProperty property{};
    if (XGetWMName(display, window, &property) != 0) {
        titles.legacyName = TextPropertyToUtf8(display, property);
        if (property.value != nullptr) {
            XFree(property.value);
        }
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, connection.netWmName, 0, 65536, False,
                           connection.utf8String, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == connection.utf8String && format == 8) {
        titles.utf8Name.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return titles;
}

}  // namespace tavrin
