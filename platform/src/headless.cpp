/*
 * Keeps the state of a run without a window behind one mutex: settings, a frame counter, a record
 * of sleeps with an optional hook, and a queue of scripted answers. The settings are read once
 * from VEL_ environment variables unless a test sets them. Answers pushed in code are handed out
 * before those listed in VEL_ANSWERS, which is read at the first request.
 */
#include "platform/headless.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace {

std::mutex stateLock;
bool settingsRead = false;
platform::HeadlessSettings current;
long frame = 0;
platform::HeadlessSleepRecord sleeps;
std::deque<std::string> pushedAnswers;  // taken first, in the order pushed
std::deque<std::string> answers;        // from VEL_ANSWERS
bool answersRead = false;
platform::HeadlessSleepHook sleepHook = nullptr;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

long ToLong(const std::string& text, long fallback)
{
    if (text.empty()) return fallback;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Text with anything after the number, such as "12x", gives the fallback, as does empty text.
    return end && *end == '\0' ? value : fallback;
}

platform::HeadlessSettings ReadSettings()
{
    platform::HeadlessSettings s;
    // Only when asked for: a program started where there is no display says so and ends, rather than run unseen.
    s.headless = Env("VEL_HEADLESS") == "1";
    // frames is -1 when VEL_FRAMES is unset or not a whole number.
    s.frames = ToLong(Env("VEL_FRAMES"), -1);
    const long ms = ToLong(Env("VEL_MS_PER_FRAME"), 20);
    // Zero or a negative value falls back to 20 milliseconds.
    s.msPerFrame = ms > 0 ? static_cast<unsigned>(ms) : 20u;
    s.scriptPath = Env("VEL_SCRIPT");
    s.shotsDir = Env("VEL_SHOTS");
    std::stringstream list(Env("VEL_SHOT_AT"));
    // A VEL_SHOT_AT of "10,,x,-3,30" gives the frames 10 and 30.
    for (std::string item; std::getline(list, item, ',');) {
        long at = ToLong(item, -1);
        if (at >= 0) s.shotFrames.push_back(at);
    }
    s.frameLogPath = Env("VEL_FRAME_LOG");
    s.drawEveryFrame = Env("VEL_DRAW_EVERY_FRAME") == "1";
    return s;
}

void ReadAnswersOnce()
{
    if (answersRead) return;
    answersRead = true;
    std::stringstream list(Env("VEL_ANSWERS"));
    // A VEL_ANSWERS of "yes;;no" gives two answers, yes and no.
    for (std::string item; std::getline(list, item, ';');)
        if (!item.empty()) answers.push_back(item);
}

}  // namespace

namespace platform {

const HeadlessSettings& GetHeadlessSettings()
{
    std::lock_guard<std::mutex> hold(stateLock);
    if (!settingsRead) {
        current = ReadSettings();
        settingsRead = true;
    }
    return current;
}

void SetHeadlessSettings(const HeadlessSettings& settings)
{
    std::lock_guard<std::mutex> hold(stateLock);
    current = settings;
    settingsRead = true;
}

bool IsHeadless() { return GetHeadlessSettings().headless; }

std::string ShotPath(const std::string& name)
{
    const std::string folder = GetHeadlessSettings().shotsDir;
    if (folder.empty()) return "";
    // The shots folder is created on demand. Any failure to make it a folder gives an empty path.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return "";
    return folder + "/" + name;
}

long HeadlessFrame()
{
    std::lock_guard<std::mutex> hold(stateLock);
    return frame;
}

void AdvanceHeadlessFrame()
{
    std::lock_guard<std::mutex> hold(stateLock);
    ++frame;
}

void ResetHeadlessFrame()
{
    std::lock_guard<std::mutex> hold(stateLock);
    frame = 0;
}

HeadlessSleepRecord HeadlessSleeps()
{
    std::lock_guard<std::mutex> hold(stateLock);
    return sleeps;
}

void CountHeadlessSleep(DWORD milliseconds)
{
    platform::HeadlessSleepHook hook = nullptr;
    {
        std::lock_guard<std::mutex> hold(stateLock);
        ++sleeps.count;
        sleeps.lastMs = milliseconds;
        hook = sleepHook;
    }
    // The hook runs after the lock is let go, so it may call the functions here that take
    // stateLock without deadlocking on the non-recursive mutex.
    if (hook) hook(milliseconds);
}

void SetHeadlessSleepHook(HeadlessSleepHook hook)
{
    std::lock_guard<std::mutex> hold(stateLock);
    sleepHook = hook;
}

void PushScriptedAnswer(const std::string& answer)
{
    std::lock_guard<std::mutex> hold(stateLock);
    pushedAnswers.push_back(answer);
}

std::optional<std::string> NextScriptedAnswer()
{
    std::lock_guard<std::mutex> hold(stateLock);
    ReadAnswersOnce();
    // Pushed answers go first. The environment's answers are used only when none are pushed.
    std::deque<std::string>& from = pushedAnswers.empty() ? answers : pushedAnswers;
    if (from.empty()) return std::nullopt;
    std::string answer = from.front();
    from.pop_front();
    return answer;
}

void ClearScriptedAnswers()
{
    std::lock_guard<std::mutex> hold(stateLock);
    // Marking the environment as read keeps VEL_ANSWERS from refilling the queue after a clear.
    answersRead = true;
    pushedAnswers.clear();
    answers.clear();
}

}  // namespace platform
