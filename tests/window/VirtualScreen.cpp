/*
 * Runs Xvfb as a child and talks to it as an ordinary X client, sending input and reading windows
 * that belong to another process. The constructor makes a pipe, forks, reads the display number,
 * connects and checks for XTEST; a step that fails leaves display_ null and its reason in error_.
 * Apart from waitForWindow, the window calls use display_ unchecked, so ok() has to hold first.
 * Buttons act wherever the pointer is, which is why click and drag begin with moveTo.
 */
#include "window/VirtualScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/image/Image.h"

namespace windowtest {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// A request on a window that went away is not the end of the test process.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

/// Waits up to `seconds` for the child to end; true when it did.
bool reap(pid_t pid, double seconds) {
    const auto start = Clock::now();
    while (true) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A negative result counts as ended too, since there is no child left to wait for.
        if (r == pid || r < 0) return true;
        if (secondsSince(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The number of zero bits below the mask's lowest set bit: 0xff0000 gives 16, 0xff gives 0. An
// empty mask gives 0 instead of looping forever.
int shiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

Rgb Picture::at(int x, int y) const {
    // Points outside read the nearest edge pixel. The picture must not be empty, or the upper
    // bound would be -1, below the lower one.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
    return {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
}

bool Picture::writePng(const std::string& path) const {
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (uint32_t p : pixels) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    // An empty picture, as a failed grab returns, is reported as false and writes nothing.
    return !pixels.empty() && eng::writePng(path, width, height, rgba.data());
}

VirtualScreen::VirtualScreen(int width, int height, double seconds) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe for Xvfb";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t parent = getpid();
    server_ = fork();
    if (server_ == 0) {
        // A test that dies (a crash, a killed run) takes its server along.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(126);
        // Xvfb writes the display number it chose to this descriptor.
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // A descriptor from pipe() stays open across exec, so its number means the same in Xvfb.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, read returns 0 as soon as Xvfb dies, and the
    // wait below ends early.
    close(fds[1]);
    if (server_ < 0) {
        close(fds[0]);
        error_ = "cannot fork for Xvfb";
        return;
    }
    std::string number;
    const auto start = Clock::now();
    // The number may arrive in pieces, and the newline marks it as complete.
    while (number.find('\n') == std::string::npos) {
        const double left = seconds - secondsSince(start);
        pollfd p{fds[0], POLLIN, 0};
        // Adding 1 rounds the timeout up: 0.0004 s left becomes 1 ms, not a poll that returns at
        // once.
        if (left <= 0 || poll(&p, 1, int(left * 1000) + 1) <= 0) break;
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not come up (is the xvfb package installed? scripts/install-deps.sh brings it)";
        return;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    // The handler holds for the whole process. Xlib's default one would exit on a failed request,
    // whereas here failures show in return values.
    XSetErrorHandler(ignoreErrors);
    // The time runs from the same start as the wait for the number, so both share one budget.
    while (!display_ && secondsSince(start) < seconds) {
        display_ = XOpenDisplay(name_.c_str());
        if (!display_) pause(0.05);
    }
    if (!display_) {
        error_ = "cannot connect to Xvfb on " + name_;
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        error_ = "Xvfb on " + name_ + " has no XTEST extension";
        // Clearing the pointer makes ok() false and keeps the destructor from closing the
        // connection twice.
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

VirtualScreen::~VirtualScreen() {
    // The connection closes before the server is stopped, because Xlib ends the process when it
    // finds its connection broken.
    if (display_) XCloseDisplay(display_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        if (!reap(server_, 5)) {
            kill(server_, SIGKILL);
            reap(server_, 5);
        }
    }
}

// Sends the queued requests and waits until the server has handled them, so the next step sees
// their effect.
void VirtualScreen::sync() { XSync(display_, False); }

XID VirtualScreen::waitForWindow(const std::string& title, double seconds) {
    const auto start = Clock::now();
    while (display_ && secondsSince(start) < seconds) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XID found = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(display_, children[i], &name) && name) {
                    // A window with the right title that is not viewable yet is passed over, and
                    // the next round looks again.
                    if (title == name && placement(children[i]).viewable) found = children[i];
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        if (found) return found;
        pause(0.05);
    }
    return 0;
}

Placement VirtualScreen::placement(XID window) {
    Placement p;
    XWindowAttributes a;
    // A window that is gone gives the default placement, which is not viewable.
    if (!XGetWindowAttributes(display_, window, &a)) return p;
    Window child = 0;
    // The attributes give a position relative to the parent window. Translating the window's own
    // origin gives root coordinates at whatever depth it sits.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &p.x, &p.y, &child);
    p.width = a.width;
    p.height = a.height;
    p.viewable = a.map_state == IsViewable;
    return p;
}

Picture VirtualScreen::grab(XID window) {
    Picture out;
    const Placement p = placement(window);
    // XGetImage fails on a window that is not viewable, so a minimised one gives an empty picture.
    if (!p.viewable || p.width <= 0 || p.height <= 0) return out;
    XImage* image = XGetImage(display_, window, 0, 0, unsigned(p.width), unsigned(p.height), AllPlanes, ZPixmap);
    if (!image) return out;
    // The channel positions come from the image's masks, so the result is 0xRRGGBB whatever order
    // the server uses. With a green mask of 0xff00, the pixel 0x128034 gives 0x8000 >> 8 = 0x80.
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    out.width = p.width;
    out.height = p.height;
    out.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            const uint32_t r = uint32_t((v & image->red_mask) >> rs) & 0xff;
            const uint32_t g = uint32_t((v & image->green_mask) >> gs) & 0xff;
            const uint32_t b = uint32_t((v & image->blue_mask) >> bs) & 0xff;
            out.pixels[size_t(y) * size_t(p.width) + size_t(x)] = r << 16 | g << 8 | b;
        }
    }
    XDestroyImage(image);
    return out;
}

void VirtualScreen::moveTo(XID window, int x, int y) {
    // The position is asked for on each move, so a window moved in between is still hit. In a
    // window at (140, 110), the point (10, 20) is (150, 130) on the screen.
    const Placement p = placement(window);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), p.x + x, p.y + y, CurrentTime);
    sync();
}

void VirtualScreen::press() {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    sync();
}

void VirtualScreen::release() {
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    sync();
}

void VirtualScreen::click(XID window, int x, int y) {
    moveTo(window, x, y);
    // The pauses keep motion, press and release apart; without them, all three could reach the
    // game within one frame.
    pause(0.05);
    press();
    pause(0.08);
    release();
}

void VirtualScreen::drag(XID window, int x0, int y0, int x1, int y1, double seconds) {
    moveTo(window, x0, y0);
    pause(0.05);
    press();
    // About one step per 30 ms: 0.5 s gives 16. The minimum of 2 also keeps a drag of 0 seconds
    // from dividing by zero.
    const int steps = std::max(2, int(seconds / 0.03));
    for (int i = 1; i <= steps; ++i) {
        pause(seconds / steps);
        const double t = double(i) / steps;
        // From x 76 to 384, step 8 of 16 lands on 230. The last step has t = 1 and hits the end
        // point exactly.
        moveTo(window, int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)));
    }
    pause(0.08);
    release();
}

void VirtualScreen::key(XID window, const char* keysym) {
    const Placement p = placement(window);
    moveTo(window, p.width / 2, p.height / 2);
    // Key events go to the window with the focus, so it is set explicitly before the press.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    // The name becomes the keycode of a physical key. No modifier is held, so a name that needs
    // Shift types the unshifted key.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    sync();
    pause(0.08);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    sync();
}

void VirtualScreen::moveResize(XID window, int x, int y, int width, int height) {
    XMoveResizeWindow(display_, window, x, y, unsigned(width), unsigned(height));
    sync();
}

void VirtualScreen::minimise(XID window) {
    // Until it is mapped again, the window is not viewable and grab returns an empty picture.
    XUnmapWindow(display_, window);
    sync();
}

void VirtualScreen::restore(XID window) {
    XMapWindow(display_, window);
    sync();
}

void VirtualScreen::requestClose(XID window) {
    // This is the message a window manager sends for its close button. It destroys nothing itself;
    // the program that owns the window decides how to leave.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(display_, window, False, NoEventMask, &ev);
    sync();
}

}  // namespace windowtest
