/*
 * Plays a scripted list of input events into a headless run: StartHeadlessInput reads and parses
 * the file named in the headless settings, SetHeadlessScript stores the events and rewinds, and
 * DeliverDueScriptEvents hands each event whose frame has come to the headless devices and, unless
 * it is device-only, to the message queue.
 */
#include "window/headless_input.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/input_testing.h"
#include "window/message_queue.h"

namespace {

// Delivery stops at the first event of a later frame, so events go out in stored order.
std::vector<platform::ScriptEvent> script;
std::size_t next = 0;

// Far above any input script a test writes.
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// The DirectInput devices of the headless run see the script's mouse buttons, relative motion and joystick.
void NoteDeviceEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_MOUSEMOTION: platform::HeadlessMouseMotion(e.motion.xrel, e.motion.yrel); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Any button but left and right, middle included, becomes device button 2.
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        platform::HeadlessMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_JOYDEVICEADDED: platform::HeadlessJoystickAttached(true); break;
    case SDL_JOYDEVICEREMOVED: platform::HeadlessJoystickAttached(false); break;
    case SDL_JOYAXISMOTION: platform::HeadlessJoystickAxis(e.jaxis.axis, e.jaxis.value); break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: platform::HeadlessJoystickButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN); break;
    default: break;
    }
}

}  // namespace

namespace platform {

void StartHeadlessInput()
{
    const std::string& path = GetHeadlessSettings().scriptPath;
    if (path.empty()) return;
    std::string text;
    if (ReadWholeFile(path, kMaxScriptBytes, &text) != WholeFile::Read) {
        std::fprintf(stderr, "VEL_SCRIPT: cannot read \"%s\"; no scripted input.\n", path.c_str());
        return;
    }
    ParsedScript parsed = ParseHeadlessScript(text);
    // Bad lines are reported and skipped; the rest of the script still runs.
    for (const std::string& error : parsed.errors)
        std::fprintf(stderr, "VEL_SCRIPT %s: %s (skipped)\n", path.c_str(), error.c_str());
    SetHeadlessScript(std::move(parsed.events));
}

void SetHeadlessScript(std::vector<ScriptEvent> events)
{
    script = std::move(events);
    next = 0;
}

void DeliverDueScriptEvents()
{
    const long frame = HeadlessFrame();
    // At frame 5, events for frames 3, 5 and 5 all go out in one call, while one for frame 6
    // waits.
    while (next < script.size() && script[next].frame <= frame) {
        const ScriptEvent& due = script[next++];
        NoteDeviceEvent(due.event);
        if (!due.deviceOnly) DeliverSdlEvent(due.event, due.keyMods);
    }
}

}  // namespace platform
