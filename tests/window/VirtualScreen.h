#pragma once
// A virtual X server (Xvfb) of a given screen size for one test, and what a
// player does on it from outside the game: find its window, move and click
// the mouse, press keys (all through the XTEST extension), minimise, restore
// and close the window as a window manager would, and read the window back
// as pixels. The server picks a free display number itself; the destructor
// ends it, whatever state the test left it in.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace windowtest {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// A window's picture, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    Rgb at(int x, int y) const;
    /// Writes a PNG (for a look at a failure).
    bool writePng(const std::string& path) const;
};

/// Where a window is on the screen, in screen pixels.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
};

class VirtualScreen {
public:
    /// Starts Xvfb with one screen of width x height (24-bit) and connects to it.
    /// ok() is false (and error() says why) when it did not come up within seconds.
    VirtualScreen(int width, int height, double seconds = 20);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }
    /// ":N", for DISPLAY.
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The top-level window titled `title` once it is mapped, or 0 after `seconds`.
    XID waitForWindow(const std::string& title, double seconds);
    Placement placement(XID window);
    Picture grab(XID window);

    /// Real input events, at window coordinates (pixels from its top-left corner).
    void moveTo(XID window, int x, int y);
    void press();
    void release();
    void click(XID window, int x, int y);
    /// Press at (x0, y0), move in steps over `seconds`, release at (x1, y1).
    void drag(XID window, int x0, int y0, int x1, int y1, double seconds);
    /// Presses and releases the key of an X keysym name ("Escape").
    void key(XID window, const char* keysym);

    /// What a window manager does: give the window a new place and size (on the screen, where
    /// it can be read back), unmap it (iconify), map it again, ask it to close.
    void moveResize(XID window, int x, int y, int width, int height);
    void minimise(XID window);
    void restore(XID window);
    void requestClose(XID window);

private:
    void sync();

    int width_, height_;
    pid_t server_ = -1;
    Display* display_ = nullptr;
    std::string name_, error_;
};

/// Sleeps for a while in real time.
void pause(double seconds);

}  // namespace windowtest
