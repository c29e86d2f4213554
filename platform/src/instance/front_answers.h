// A later copy's wait for the first copy's window in front: the first copy answers once its top window is on the
// screen with the keyboard ("1"), or, where that has not come within the time a window manager takes even on a
// loaded machine, with why not ("0", a tab and the words). The question is kept open meanwhile and answered from the
// message queue's looks, so the first copy goes on answering its window manager, which brings the window back.
#pragma once
#include <string>

namespace platform {

// The first copy's side: the connection the question came on, kept until it is answered.
void AwaitInFront(int client);
// Answers the questions whose window is in front now, or whose time is up; every look at the queue.
void AnswerAwaitedInFront();
// The later copy's side: the request line, and its answer read (none when the first copy did not answer): empty
// when the window is in front, else why not.
std::string InFrontRequest();
std::string WhyNotInFrontFromAnswer(const std::string* answer);
// How long the first copy waits, and the later copy beyond that for the answer.
constexpr int kInFrontWaitMs = 5000;
constexpr int kInFrontAnswerSlackMs = 2000;

}  // namespace platform
