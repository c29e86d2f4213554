#include "instance/front_answers.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "dialogs/dialog_backends.h"
#include "window/window_system.h"
#include "window/x11_desktop.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct Awaited {
    int client;
    Clock::time_point deadline;
};
std::vector<Awaited> awaited;

void Reply(int client, const std::string& line)
{
    const std::string text = line + "\n";
    ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
    ::close(client);
}

// A window without a display (a headless run) is in front once the program shows it.
std::string WhyTopNotInFront()
{
    const WindowRecord* top = TopWindow();
    if (!top) return "it has no window";
    if (top->sdl) return WhyNotInFront(top->sdl);
    return top->visible && !top->takenOff ? "" : "its window is hidden";
}

}  // namespace

// A dialog that runs is what the person is shown first (brought forward by the request before), and counts as in front.
void AwaitInFront(int client)
{
    if (dialogs::BringFrontDialogForward()) return Reply(client, "1");
    awaited.push_back({client, Clock::now() + std::chrono::milliseconds(kInFrontWaitMs)});
}

void AnswerAwaitedInFront()
{
    if (awaited.empty()) return;
    const std::string why = WhyTopNotInFront();
    const Clock::time_point now = Clock::now();
    std::erase_if(awaited, [&](const Awaited& question) {
        if (!why.empty() && now < question.deadline) return false;
        Reply(question.client, why.empty() ? "1" : "0\t" + why);
        return true;
    });
}

std::string InFrontRequest() { return "infront"; }

std::string WhyNotInFrontFromAnswer(const std::string* answer)
{
    if (!answer) return "the running copy did not answer";
    if (*answer == "1") return "";
    if (answer->rfind("0\t", 0) == 0) return answer->substr(2);
    return "the running copy gave an answer not understood: " + *answer;
}

}  // namespace platform
