/*
 * Opens SDL video on the first display that works, trying X11 and then Wayland, unless
 * SDL_VIDEODRIVER names a driver. Each failed attempt adds its reason to one message. After a
 * failed X attempt the server's socket is probed directly, so that the message can tell a missing
 * server from one that turns the client away.
 */
#include "Display.h"

#include <SDL.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

/// Connects a stream socket of the given address; 0 or the errno of the failure.
int tryConnect(int family, const sockaddr* address, socklen_t length) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    // The error is saved before close(), which may overwrite errno.
    const int r = connect(fd, address, length) == 0 ? 0 : errno;
    close(fd);
    return r;
}

/// A local X server's socket, in the abstract namespace first (where Linux servers
/// listen too), then in the file system.
int connectLocal(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The extra byte is the leading zero of an abstract name or the trailing zero of a file path.
    if (path.size() + 1 >= sizeof a.sun_path) return ENAMETOOLONG;
    std::memcpy(a.sun_path + 1, path.data(), path.size());
    // Every byte within the length counts as part of an abstract name, so the length must stop at
    // its end. For /tmp/.X11-unix/X0, 17 characters, it is the offset of sun_path plus 18.
    const socklen_t abstractLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (tryConnect(AF_UNIX, reinterpret_cast<const sockaddr*>(&a), abstractLength) == 0) return 0;
    // The abstract name sat one byte further on, so it is wiped before the path is written from
    // the start. The error returned is that of this second attempt.
    std::memset(a.sun_path, 0, sizeof a.sun_path);
    std::memcpy(a.sun_path, path.data(), path.size());
    return tryConnect(AF_UNIX, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

bool initDriver(const char* driver) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // A failed driver is not left selected for later initialisation.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    return false;
}

}  // namespace

std::string xDisplayProblem(const std::string& name) {
    // The last colon separates the number, so a host may contain colons itself. In
    // "localhost:10.0" the digits end at the dot, which gives display 10 and port 6010.
    const size_t colon = name.rfind(':');
    const size_t digits = colon == std::string::npos ? 0 : name.find_first_not_of("0123456789", colon + 1);
    const std::string number =
        colon == std::string::npos
            ? ""
            : name.substr(colon + 1, (digits == std::string::npos ? name.size() : digits) - colon - 1);
    // At most five digits keeps the conversion and the port sum well inside an int.
    if (number.empty() || number.size() > 5) return "it is not of the form [HOST]:NUMBER";
    const std::string host = name.substr(0, colon);
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + number;
        const int err = connectLocal(path);
        if (err == 0) return "";
        struct stat st {};
        if (err == ENOENT || (err == ECONNREFUSED && stat(path.c_str(), &st) != 0))
            return "no X server listens at " + path;
        return "no X server answers at " + path + " (" + std::strerror(err) + ")";
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + std::atoi(number.c_str()));
    if (const int r = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); r != 0)
        return "the host \"" + host + "\" is not found (" + gai_strerror(r) + ")";
    // The loop needs a non-zero start to run. It stops at the first address that connects,
    // otherwise the last address's error is reported.
    int err = ECONNREFUSED;
    for (addrinfo* a = found; a && err != 0; a = a->ai_next) err = tryConnect(a->ai_family, a->ai_addr, a->ai_addrlen);
    freeaddrinfo(found);
    if (err == 0) return "";
    return "no X server answers on " + host + " port " + port + " (" + std::strerror(err) + ")";
}

bool openVideo(std::string& why) {
    why.clear();
    // A driver chosen by the user gets no fallback: if it fails, neither X nor Wayland is tried.
    if (!env("SDL_VIDEODRIVER").empty()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        why = "SDL_VIDEODRIVER=" + env("SDL_VIDEODRIVER") + ": " + SDL_GetError();
        return false;
    }
    const std::string x = env("DISPLAY");
    if (!x.empty()) {
        if (initDriver("x11")) return true;
        std::string problem = xDisplayProblem(x);
        // An empty problem means the server answered the probe, so SDL's own error is given as the
        // reason.
        if (problem.empty()) problem = std::string("the X server refused the connection (") + SDL_GetError() + ")";
        why = "cannot open the X display \"" + x + "\": " + problem;
    }
    // Wayland's socket lives in the runtime folder; without one there is no Wayland display.
    const std::string runtime = env("XDG_RUNTIME_DIR"), wayland = env("WAYLAND_DISPLAY");
    // With XDG_RUNTIME_DIR=/run/user/1000, "wayland-1" gives /run/user/1000/wayland-1, and an
    // unset name falls back to wayland-0 there. An absolute name is used unchanged.
    const std::string socketPath =
        wayland.empty() ? runtime + "/wayland-0" : (wayland[0] == '/' ? wayland : runtime + "/" + wayland);
    struct stat st {};
    if ((!runtime.empty() || (!wayland.empty() && wayland[0] == '/')) && stat(socketPath.c_str(), &st) == 0) {
        if (initDriver("wayland")) return true;
        why += std::string(why.empty() ? "" : "; ") + "cannot open the Wayland display \"" + socketPath + "\" (" +
               SDL_GetError() + ")";
    } else if (!wayland.empty()) {
        // Only a display named by the user is reported as missing; the guessed wayland-0 is passed
        // over silently.
        why += std::string(why.empty() ? "" : "; ") + "the Wayland display \"" + socketPath + "\" does not exist";
    }
    if (why.empty()) why = "DISPLAY is not set";
    return false;
}

}  // namespace desktop
