#pragma once
// Device services: a vibration of a given length, opening a URL in the system
// browser or store, and leaving the app. The backend is a recorder unless the
// runner installs the desktop one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual void vibrate(float seconds) = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void exitApp() = 0;
};

class Device {
public:
    /// One vibration of the given length in seconds.
    static void vibrate(float seconds);
    /// Opens the address in the system browser or store; false when refused
    /// (empty, not an http(s)/market address, or with control characters).
    static bool openURL(const std::string& url);
    /// Asks the platform to leave the app.
    static void exitApp();

    /// nullptr restores a recorder.
    static void setBackend(std::unique_ptr<DeviceBackend> backend);
};

/// Records every device call; used headless and in tests.
class DeviceRecorder final : public DeviceBackend {
public:
    struct Event {
        enum class Type { Vibrate, OpenURL, ExitApp };
        Type type;
        float seconds = 0;
        std::string url;
    };

    void vibrate(float seconds) override { events_.push_back({Event::Type::Vibrate, seconds, {}}); }
    void openURL(const std::string& url) override { events_.push_back({Event::Type::OpenURL, 0, url}); }
    void exitApp() override { events_.push_back({Event::Type::ExitApp, 0, {}}); }

    const std::vector<Event>& events() const { return events_; }
    std::vector<float> vibrations() const;
    std::vector<std::string> urlsOpened() const;
    int exitRequests() const;
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

/// The desktop: vibration is a log line, URLs go to xdg-open (no shell in
/// between), leaving the app calls the runner's handler (default: exit(0)).
class DesktopDevice final : public DeviceBackend {
public:
    explicit DesktopDevice(std::function<void()> onExit = {}) : onExit_(std::move(onExit)) {}
    void vibrate(float seconds) override;
    void openURL(const std::string& url) override;
    void exitApp() override;

private:
    std::function<void()> onExit_;
};

}  // namespace eng
