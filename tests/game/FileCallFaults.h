// Makes the process's own file calls fail, or end the process, at a chosen call: the n-th unlink, create (an open
// for writing), write, fsync, rename, renameat2, rmdir or chmod since the faults were armed, as a full disk, a
// failing disk or a refused right would, or a kill would; or makes none from a chosen call on, which leaves the
// files as a kill there would. The game suite's definitions of those C library functions
// (file_call_faults.cpp) stand in front of the library's own and pass every call through while nothing is armed.
#pragma once
#include <array>
#include <vector>

namespace testsupport {

enum class FileCall {
    Unlink,
    Create,
    Write,
    Fsync,
    Rename,
    Renameat2,
    Rmdir,
    Chmod
};
inline constexpr int kFileCallKinds = 8;
inline constexpr std::array<FileCall, kFileCallKinds> kFileCalls = {
    FileCall::Unlink, FileCall::Create,    FileCall::Write, FileCall::Fsync,
    FileCall::Rename, FileCall::Renameat2, FileCall::Rmdir, FileCall::Chmod};

const char* FileCallName(FileCall call);

// The error of a fault that ends the process there (SIGKILL) instead of failing the call.
inline constexpr int kKillHere = -1;

struct FileCallFault {
    FileCall call;
    int number;  // the call of that kind, from 1 since the faults were armed (of those on a path with `where` in it)
    int error;   // the errno it fails with, without being made, or kKillHere
    const char* where = nullptr;  // for write and fsync, the path of the descriptor
};

struct FileCallPlan {
    std::vector<FileCallFault> faults;
    int killAt = 0;  // the call (of any kind, from 1) at which the process ends itself with SIGKILL; 0 for none
    // The call (of any kind, from 1) from which on no call is made: each fails with EIO, and the files stay as a kill
    // there leaves them; 0 for none.
    int stopAt = 0;
};

// Counts the file calls from now on, and fails or kills as planned.
void ArmFileCalls(FileCallPlan plan);
void DisarmFileCalls();
// The calls of each kind counted since armed, and of all kinds.
std::array<int, kFileCallKinds> FileCallsCounted();
int AllFileCallsCounted();

}  // namespace testsupport
