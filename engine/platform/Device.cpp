/*
 * Passes each device request to the single backend held in slot(), with addresses filtered first
 * so that a backend reached through Device sees only accepted ones. The recorder's queries, which
 * scan its event list in call order, and the desktop backend are defined here as well.
 */
#include "engine/platform/Device.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Built on first use and never left empty, because setBackend puts a recorder in place of null;
// callers can therefore dereference it unchecked.
std::unique_ptr<DeviceBackend>& slot() {
    static std::unique_ptr<DeviceBackend> backend = std::make_unique<DeviceRecorder>();
    return backend;
}

bool acceptableUrl(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("market://", 0) == 0;
    if (!scheme) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

void Device::vibrate(float seconds) { slot()->vibrate(seconds); }

bool Device::openURL(const std::string& url) {
    if (!acceptableUrl(url)) {
        logPriority(kLogError, "ombrel", "device: refusing to open \"%.200s\"", url.c_str());
        return false;
    }
    slot()->openURL(url);
    return true;
}

void Device::exitApp() { slot()->exitApp(); }

void Device::setBackend(std::unique_ptr<DeviceBackend> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<DeviceRecorder>();
}

std::vector<float> DeviceRecorder::vibrations() const {
    std::vector<float> out;
    for (const Event& e : events_)
        if (e.type == Event::Type::Vibrate) out.push_back(e.seconds);
    return out;
}

std::vector<std::string> DeviceRecorder::urlsOpened() const {
    std::vector<std::string> out;
    for (const Event& e : events_)
        if (e.type == Event::Type::OpenURL) out.push_back(e.url);
    return out;
}

int DeviceRecorder::exitRequests() const {
    int n = 0;
    for (const Event& e : events_)
        if (e.type == Event::Type::ExitApp) ++n;
    return n;
}

void DesktopDevice::vibrate(float seconds) { logPriority(kLogDebug, "ombrel", "device: vibrate %.3f s", seconds); }

void DesktopDevice::openURL(const std::string& url) {
    // Two forks so the browser is never our child to reap: the middle child
    // exits at once and xdg-open is adopted by init.
    const pid_t pid = ::fork();
    if (pid < 0) {
        logPriority(kLogError, "ombrel", "device: cannot start xdg-open");
        return;
    }
    if (pid == 0) {
        if (::fork() == 0) {
            const char* argv[] = {"xdg-open", url.c_str(), nullptr};
            ::execvp("xdg-open", const_cast<char* const*>(argv));
            // Reached only if execvp fails; _exit skips the exit handlers and stdio buffers
            // inherited from the parent.
            _exit(127);
        }
        _exit(0);
    }
    // Reaps the middle child so that it does not stay a zombie; its status is not used.
    int status = 0;
    ::waitpid(pid, &status, 0);
    logPriority(kLogInfo, "ombrel", "device: opening %s", url.c_str());
}

// With a handler this returns when the handler does; without one std::exit ends the process.
void DesktopDevice::exitApp() {
    logPriority(kLogInfo, "ombrel", "device: leaving the app");
    if (onExit_) {
        onExit_();
    } else {
        std::exit(0);
    }
}

}  // namespace eng
