// The menu library's exported functions as the game calls them: their names and C signatures come from the
// library's own header. Results of 16-bit codes are 0 on success; bytes are flags.
#pragma once
#include "../menulib/front/tadll.h"

// The version of the interface the game is built for, given to tadll_Initialize.
constexpr int TA_InterfaceVersion = 6;

#define TA_EXPORT(name)                                                 \
    {                                                                   \
#name, "Could not link to '" #name "' function within the dll." \
    }

struct TA_ExportName {
    const char* name;
    const char* missingText;  // the error text of a library that lacks it
};

// Every export the game binds, in the order it binds them; a library file that lacks one is refused.
inline constexpr TA_ExportName TA_Exports[] = {
    TA_EXPORT(tadll_GetDLLVersionAsString),
    TA_EXPORT(tadll_GetDLLVersionAsInt),
    TA_EXPORT(tadll_Initialize),
    TA_EXPORT(tadll_ShutDown),
    TA_EXPORT(tadll_EnterMenuSession),
    TA_EXPORT(tadll_IsTheMenuSessionComplete),
    TA_EXPORT(tadll_DrawNextFrameIntoBuffer),
    TA_EXPORT(tadll_GetNumberOfRectsToUpdate),
    TA_EXPORT(tadll_GetUpdateRect),
    TA_EXPORT(tadll_HandleWindowsMessage),
    TA_EXPORT(tadll_SetPalette),
    TA_EXPORT(tadll_GetValueAsString),
    TA_EXPORT(tadll_GetValueAsInt),
    TA_EXPORT(tadll_GetValueAsFloat),
    TA_EXPORT(tadll_IsASystemUpdateRequired),
    TA_EXPORT(tadll_GetLastErrorInformation),
};

#undef TA_EXPORT
