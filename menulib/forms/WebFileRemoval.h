// Removing the files of web transfers without making a frame wait for the file system. Deleting a large file
// frees its data, which takes the file system a while (18 ms for 100 MB here); moving it aside under a name of its
// own does not. So a file to remove is moved aside at once, its name free from then on, and one thread of the
// library deletes it. Every path here is absolute.
#pragma once
#include <string>

// Moves the file aside and has it deleted in the background. A file that is not there needs nothing; one that
// cannot be moved is deleted at once. False only when it is still there.
bool RemoveFileInBackground(const std::string& path);

// Gives source the name target as a rename does, replacing a file at target, whose data is freed in the background
// (the replaced file keeps a second name until then). False, with both files as they were, when it cannot.
bool ReplaceFileInBackground(const std::string& source, const std::string& target);

// Waits until every removal asked for has been done (the library's shut-down).
void FinishFileRemovals();

// While held, the deletions wait (so tests can see that none happens inside a frame).
void HoldFileRemovals(bool hold);
