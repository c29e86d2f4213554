// The headless presenter: frames go to the frame store, there is no screen mode to change and no vertical
// blank to wait for; its screen refreshes once per idle turn of the fake clock. At the idle turns that VEL_SHOT_AT
// names, the last frame is written into VEL_SHOTS (made when missing) as "shot-<turn>.png"; with VEL_FRAME_LOG, every
// idle turn adds a line to that file: the turn and a hash of the last frame's pixels, so that two runs can be compared
// frame by frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "platform/screenshot.h"
#include "platform/win32_window.h"
#include "presenter.h"

namespace platform::display {

namespace {

void TakeScreenshot(long frame)
{
    const HeadlessSettings& settings = GetHeadlessSettings();
    const auto& at = settings.shotFrames;
    if (settings.shotsDir.empty() || std::find(at.begin(), at.end(), frame) == at.end()) return;
    const std::string name = "shot-" + std::to_string(frame) + ".png";
    const std::string path = ShotPath(name);
    if (path.empty() || !WriteFramePng(path, LastPresentedFrame()))
        std::fprintf(stderr, "Screenshot %s/%s could not be written\n", settings.shotsDir.c_str(), name.c_str());
}

// FNV-1a over the frame's size and pixels.
std::uint64_t FrameHash(const PresentedFrame& frame)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 1099511628211ull;
    };
    mix(static_cast<std::uint64_t>(frame.width), 4);
    mix(static_cast<std::uint64_t>(frame.height), 4);
    for (const std::uint16_t pixel : frame.pixels) mix(pixel, 2);
    return hash;
}

void LogFrame(long frame)
{
    const std::string& path = GetHeadlessSettings().frameLogPath;
    if (path.empty()) return;
    static std::FILE* log = std::fopen(path.c_str(), "w");
    if (!log) return;
    std::fprintf(log, "%ld %016llx\n", frame, static_cast<unsigned long long>(FrameHash(LastPresentedFrame())));
    std::fflush(log);
}

class HeadlessPresenter final : public Presenter {
public:
    HeadlessPresenter()
    {
        AddHeadlessIdleCallback(&TakeScreenshot);
        AddHeadlessIdleCallback(&LogFrame);
    }
    void Show(const PixelView& frame, HWND window, bool changed) override { StoreFrame(frame, changed); }
    void PictureLost() override {}
    void ShowAgainWhereLost() override {}
    void SetFullScreen(HWND window, bool fullScreen) override {}
    void WaitVerticalBlank() override {}
    int RefreshRate() override
    {
        const unsigned ms = GetHeadlessSettings().msPerFrame;
        if (ms == 0) return 60;  // a clock that stands still: any rate will do
        return ms >= 1000 ? 1 : static_cast<int>(1000 / ms);
    }
};

}  // namespace

Presenter& HeadlessPresenterInstance()
{
    static HeadlessPresenter headless;
    return headless;
}

Presenter& ActivePresenter() { return IsHeadless() ? HeadlessPresenterInstance() : SdlPresenterInstance(); }

}  // namespace platform::display
