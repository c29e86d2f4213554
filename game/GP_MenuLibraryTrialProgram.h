// The small program of ours that loads a menu library file on trial for the game, in a fresh process of its own:
// its name beside the game's program and how it answers.
#pragma once

// The program's file name, in the game's folder.
constexpr const char* TA_TrialProgramName = "VelmorineLibraryTrial";
// It takes the library file's path as its one argument, and answers on this descriptor with TA_TrialLoaded when the
// file loads with every export the game binds; any other end, or no answer, is a file that does not load.
constexpr int TA_TrialAnswerFd = 3;
constexpr char TA_TrialLoaded = 'L';
