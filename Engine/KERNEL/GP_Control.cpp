/*
 * Tracks the mouse cursor against a control's rectangle and runs action handlers as the cursor
 * enters, presses, clicks and leaves. The constructor grows the element's block with the control
 * fields and sets their ids to GP_NoID. Bind turns those ids into handlers through the action
 * table, and the enable variable into a pointer through the main frame. Update, called each frame,
 * moves mouseState among outside, over and pressed and runs the matching handler. A handler's
 * false result is passed back from Update.
 */
#include "GP_Control.h"

#include "GP_MouseCursor.h"

CGP_Control::CGP_Control(CGP_Object* parent, CGP_MouseCursor* mouseCursor)
    : CGP_Element(parent), mouseCursor(mouseCursor)
{
    GP_ControlBlock* fields = GrowBlock<GP_ControlBlock>(GP_TypeControl);
    // Treats the uint32_t fields from enterAction through hintTextID as one adjacent run, so every
    // id declared between them starts as GP_NoID.
    for (std::uint32_t* id = &fields->enterAction; id <= &fields->hintTextID; ++id) *id = GP_NoID;
}

void CGP_Control::Write(CGP_ServerSet* servers) { WriteBlock(servers, sizeof(GP_ControlBlock)); }

CGP_InterfaceHost* CGP_Control::MainFrame() const { return mouseCursor ? mouseCursor->mainFrame : nullptr; }

void* CGP_Control::Variable(std::uint32_t id) const
{
    CGP_InterfaceHost* frame = MainFrame();
    return id != GP_NoID && frame ? frame->GetVariable(id) : nullptr;
}

GP_ActionHandler CGP_Control::Lookup(std::uint32_t id) const
{
    // Id 0, or no table bound yet, gives a null handler, which Run counts as success.
    return id == 0 || !actions ? nullptr : actions->GetHandler(id);
}

void CGP_Control::Bind(CGP_ActionLookup* actionTable)
{
    actions = actionTable;
    enterHandler = Lookup(*GetEnterAction());
    leaveHandler = Lookup(*GetLeaveAction());
    pressHandler = Lookup(*GetPressAction());
    clickHandler = Lookup(*GetClickAction());
    enableVariable = static_cast<std::uint8_t*>(Variable(*GetEnableVariableID()));
}

// Actions is dereferenced only for a non-null handler, and Lookup gives one only when a table was
// bound.
bool CGP_Control::Run(GP_ActionHandler handler) { return !handler || handler(*actions, this); }

bool CGP_Control::CursorInside(int x, int y)
{
    const int left = static_cast<int>(GetAbsX());
    const int top = static_cast<int>(GetAbsY());
    // Half-open rectangle: with left 10 and width 20, x from 10 to 29 is inside and 30 is not.
    return left <= x && x < left + *GetWidth() && top <= y && y < top + *GetHeight();
}

bool CGP_Control::UpdateInside()
{
    // Already over: holding nothing changes nothing, and a button down turns the state to pressed
    // and runs the press handler.
    if (mouseState == GP_MouseOver) {
        if (!mouseCursor->leftDown) return true;
        mouseState = GP_MousePressed;
        return Run(pressHandler);
    }
    // A press that began elsewhere does not enter. One made in the frame the cursor came began here: it enters and
    // presses (a touch screen's tap, or a click that a slow frame took in together with the move).
    if (mouseCursor->leftDown) {
        if (!mouseCursor->leftPressed) return true;
        mouseState = GP_MouseOver;
        if (!Run(enterHandler)) return false;
        mouseState = GP_MousePressed;
        return Run(pressHandler);
    }
    // With the button up, a click needs a press made on this control and a held point that lies
    // inside it. Any other arrival runs the enter handler instead.
    const bool clicked =
        mouseState == GP_MousePressed && CursorInside(mouseCursor->leftHeld.x, mouseCursor->leftHeld.y);
    mouseState = GP_MouseOver;
    return Run(clicked ? clickHandler : enterHandler);
}

bool CGP_Control::Update(float)
{
    if (mouseState == GP_MouseIgnored || !mouseCursor) return true;
    if (CursorInside(mouseCursor->x, mouseCursor->y)) return UpdateInside();
    // The leave handler runs once, on the frame the cursor leaves from over or pressed.
    if (mouseState != GP_MouseOver && mouseState != GP_MousePressed) return true;
    mouseState = GP_MouseOutside;
    return Run(leaveHandler);
}
