// A menu session of the library linked into the test program, over the library folder the build writes: the
// library started, then a session entered at a size, drawn into a host buffer of the test's own.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "InProcessLibrary.h"
#include "forms/FormManager.h"
#include "front/ArcadeState.h"
#include "front/FrameClock.h"
#include "front/HostBuffer.h"
#include "front/SessionPicture.h"
#include "platform/win32_messages.h"
#include "platform/win32_window.h"
#include "ui/FontLibrary.h"
#include "ui/InputState.h"
#include "ui/ScreenWindow.h"

namespace fronttest {

// A counter the test advances by hand: 1000 ticks a second.
inline std::int64_t& FakeTicks()
{
    static std::int64_t ticks = 0;
    return ticks;
}

// The toolkit's clock (a caret's blink, a held button's repeats) runs with the frames while it lives.
struct ToolkitClockOfTheFrames {
    ToolkitClockOfTheFrames()
    {
        SetToolkitTickSource([] { return static_cast<std::uint32_t>(FakeTicks()); });
    }
    ~ToolkitClockOfTheFrames() { SetToolkitTickSource(nullptr); }
    ToolkitClockOfTheFrames(const ToolkitClockOfTheFrames&) = delete;
    ToolkitClockOfTheFrames& operator=(const ToolkitClockOfTheFrames&) = delete;
};

class Session : public InProcessLibrary {
protected:
    void SetUp() override
    {
        InProcessLibrary::SetUp();
        InstallArchive();
        FakeTicks() = 1'000'000;
        FrameClock::SetCounterSource([] { return FakeTicks(); }, 1000.0);
        MouseState::Get().Reset();
        KeyboardState::Get().Reset();
        // A session's pointer starts where the system cursor is: in the corner, as the reset mouse state has it.
        SetCursorPos(0, 0);
        ASSERT_EQ(Start(), TA_ERROR_CODE_NONE);
    }
    // The session and its windows go first, then the fonts, whose faces read from the archives the base lets go.
    void TearDown() override
    {
        FrameClock::SetCounterSource(nullptr, 0);
        ArcadeState& state = GetArcadeState();
        // A session still running ends as the host's closing would end it, with its pending objects.
        if (state.SessionRunning) state.EndMenuSession();
        if (state.ScreenWindow) state.ScreenWindow->Close();
        state.ScreenWindow = nullptr;
        GetFontLibrary().Clear();
        InProcessLibrary::TearDown();
    }

    // The referral menu entered at the host's size, with a host buffer of that size and the first frame drawn.
    void EnterAndDrawFirstFrame(int width = 640, int height = 480)
    {
        ASSERT_EQ(TA_EnterMenuSession(1, width, height), TA_ERROR_CODE_NONE);
        MakeHost(width, height);
        Draw();
    }
    // The form manager of the running session, and the name of the page it shows ("-" for none).
    static FormManager& Manager() { return *FormManager::GetCurrent(); }
    static std::string CurrentPage()
    {
        const CFormControl* page = Manager().GetCurrentPage();
        return page ? page->GetControlName().GetText() : "-";
    }
    // Frames while the condition holds, for at most 10 seconds: a web transfer runs on its own clock.
    void DrawWhile(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (condition() && std::chrono::steady_clock::now() < deadline) {
            Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A 16-bit host buffer of width x height (pitch in bytes), drawn frame by frame; 20 ms pass before each. A frame
    // that lists nothing must leave the picture a drawn frame would give: every session test checks it.
    void Draw(std::int16_t drawType = TA_DRAW_TYPE_MINIMAL, std::int16_t bufferMode = 2)
    {
        FakeTicks() += 20;
        TA_DrawNextFrameIntoBuffer(host.data(), hostPitch, bufferMode, drawType, 1, 0);
        if (ListedNothing()) ExpectTheHostHoldsTheDrawnPicture(bufferMode);
    }
    // Frames drawn until one lists nothing (ten at most: 11 says that none did).
    int FramesUntilRest()
    {
        int frame = 1;
        for (; frame <= 10; ++frame) {
            Draw();
            if (TA_GetNumberOfRectsToUpdate() == 0) break;
        }
        return frame;
    }
    // The last frame of a running session listed no rectangle (asked without marking the list as read).
    static bool ListedNothing()
    {
        ArcadeState& state = GetArcadeState();
        const bool queried = state.RectsQueried;
        const bool used = state.RectSystemUsed;
        const bool none = state.SessionRunning && TA_GetNumberOfRectsToUpdate() == 0;
        state.RectsQueried = queried;
        state.RectSystemUsed = used;
        return none;
    }
    // The window tree and the cursor drawn after all, into a copy of the host's buffer, change no pixel of it. When
    // the picture is the same, so are the cells it draws: the session is left as the drawing found it.
    void ExpectTheHostHoldsTheDrawnPicture(int bufferMode)
    {
        ArcadeState& state = GetArcadeState();
        std::vector<std::uint8_t> drawn = host;
        HostBuffer copy(drawn.data(), hostPitch, bufferMode, state.MenuWidth, state.MenuHeight);
        DrawSessionPicture(state, copy);
        EXPECT_TRUE(drawn == host) << "a frame that listed nothing left a picture other than the drawn one";
    }
    void MakeHost(int width, int height, int bytesPerPixel = 2)
    {
        hostPitch = width * bytesPerPixel;
        host.assign(static_cast<std::size_t>(hostPitch) * height, 0);
    }
    std::uint16_t HostPixel(int x, int y) const
    {
        return static_cast<std::uint16_t>(host[y * hostPitch + 2 * x] | host[y * hostPitch + 2 * x + 1] << 8);
    }

    // A window message as the host's window procedure hands it on.
    static bool Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return TA_HandleWindowsMessage(nullptr, message, wParam, lParam) != 0;
    }
    static LPARAM Point(int x, int y) { return static_cast<LPARAM>((x & 0xFFFF) | (y & 0xFFFF) << 16); }
    // A left click at the host's client point, one frame pressed. Without a host window the library reads the
    // pointer's screen position each frame, so the pointer goes there too.
    void Click(int x, int y)
    {
        SetCursorPos(x, y);
        Message(WM_MOUSEMOVE, 0, Point(x, y));
        Draw();
        Message(WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
        Draw();
        Message(WM_LBUTTONUP, 0, Point(x, y));
        Draw();
    }

    std::vector<std::uint8_t> host;
    int hostPitch = 0;
};

}  // namespace fronttest
