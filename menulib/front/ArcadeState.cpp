#include "front/ArcadeState.h"

#include "foundation/Object.h"
#include "frames/DirtyRectFrame.h"
#include "ui/ScreenWindow.h"

ArcadeState::ArcadeState() = default;

// A session still running when the library goes (the host shut it down from inside the menu) leaves its pending
// objects here: they go with the state, after the windows that may still point at them.
ArcadeState::~ArcadeState()
{
    CloseScreen();
    DeletePendingObjects();
}

void ArcadeState::CloseScreen()
{
    if (ScreenWindow) ScreenWindow->Close();
    ScreenWindow = nullptr;
    ScreenSurface.reset();
}

void ArcadeState::AddPendingObject(CObject* object) { PendingObjects.Append(object); }

void ArcadeState::DeletePendingObjects()
{
    for (std::uint32_t i = 0; i < PendingObjects.GetCount(); ++i) delete static_cast<CObject*>(PendingObjects[i]);
    PendingObjects.Free();
}

void ArcadeState::EndMenuSession()
{
    DeletePendingObjects();
    if (closeSessionForms) closeSessionForms();
    SessionRunning = false;
}

ArcadeState& GetArcadeState()
{
    static ArcadeState state;
    return state;
}
