// The Win32 result codes that more than one family of calls gives (the registry's and WinINet's), each guarded so
// that whichever header comes first defines it.
#pragma once

#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87
#endif
