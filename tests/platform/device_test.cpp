// Device services through the recorder, and the desktop backend handing a URL
// to xdg-open unchanged and without a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/Device.h"
#include "support/TempDir.h"

using eng::Device;
using eng::DeviceRecorder;

// Device calls go to a single static backend, which each test installs with setBackend and clears
// with nullptr before it ends. Recorder tests hand over ownership but keep a raw pointer, so the
// recorded calls have to be read before the backend is replaced. The desktop test instead launches
// a real child process and learns what it received from a file that process writes.
TEST(Device, RecorderKeepsEveryCall) {
    auto rec = std::make_unique<DeviceRecorder>();
    DeviceRecorder* r = rec.get();
    Device::setBackend(std::move(rec));
    Device::vibrate(0.05f);
    EXPECT_TRUE(Device::openURL("https://play.google.com/store/apps/details?id=com.ombrel.game"));
    EXPECT_TRUE(Device::openURL("market://details?id=com.ombrel.game"));
    Device::exitApp();
    EXPECT_EQ(r->vibrations(), std::vector<float>{0.05f});
    ASSERT_EQ(r->urlsOpened().size(), 2u);
    EXPECT_EQ(r->urlsOpened()[1], "market://details?id=com.ombrel.game");
    EXPECT_EQ(r->exitRequests(), 1);
    Device::setBackend(nullptr);
}

TEST(Device, UnsafeAddressesAreRefused) {
    auto rec = std::make_unique<DeviceRecorder>();
    DeviceRecorder* r = rec.get();
    Device::setBackend(std::move(rec));
    // An empty address, one that reads as a command-line option, two schemes that are not web or
    // store links, and a valid start followed by a newline.
    for (const char* url : {"", "--help", "file:///etc/passwd", "javascript:alert(1)", "https://x\n--y"}) {
        SCOPED_TRACE(url);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Device::openURL(url));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("refusing"), std::string::npos);
    }
    // A refused address must not reach the backend at all, so the recorder stays empty after five
    // attempts.
    EXPECT_TRUE(r->urlsOpened().empty());
    Device::setBackend(nullptr);
}

TEST(Device, DesktopHandsTheUrlToXdgOpenVerbatim) {
    TempDir dir;
    const std::string out = dir.file("opened.txt");
    // A stand-in xdg-open first on PATH that writes down its arguments.
    writeText(dir.file("xdg-open"),
              "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + out + ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
    // The PATH search only runs a file with its execute bit set.
    chmod(dir.file("xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv below, because changing the variable may invalidate the pointer getenv
    // returned.
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);

    bool exited = false;
    Device::setBackend(std::make_unique<eng::DesktopDevice>([&] { exited = true; }));
    // Spaces, quotes, a semicolon and a command substitution: if a shell ever parsed this text,
    // the touch would create the file checked for below.
    const std::string url = "https://example.com/a b?x=1&y='2';$(touch " + dir.file("pwned") + ")";
    EXPECT_TRUE(Device::openURL(url));
    // openURL does not wait for the child, so poll for up to 200 x 10 ms = 2 s. The script renames
    // its finished output into place, so once the file exists it is complete.
    for (int i = 0; i < 200 && !fileExists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script's printf repeats its format for each argument, so a single trailing bar proves
    // the URL arrived as one argument.
    EXPECT_EQ(readText(out), url + "|");
    EXPECT_FALSE(fileExists(dir.file("pwned")));
    Device::exitApp();
    EXPECT_TRUE(exited);
    Device::vibrate(0.1f);  // a log line on the desktop

    setenv("PATH", saved.c_str(), 1);
    Device::setBackend(nullptr);
}
