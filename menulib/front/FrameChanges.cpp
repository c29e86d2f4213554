#include "front/FrameChanges.h"

#include "ui/ToolkitStatics.h"

FrameChangeWatch::Records FrameChangeWatch::Take() const
{
    return Records{MouseState::Get(), KeyboardState::Get(), toolkit::GetTreeChanges(), m_target};
}

bool FrameChangeWatch::Changed()
{
    Records now = Take();
    const bool changed = !m_last || !(*m_last == now);
    m_last = std::move(now);
    return changed;
}

void FrameChangeWatch::BeforeUpdate(const HostTarget& target)
{
    m_target = target;
    m_frameMetChange = Changed() || m_hostChanged;
    m_hostChanged = false;
}

bool FrameChangeWatch::AfterUpdate(bool mustDraw)
{
    // A look that moved in the last frame's drawing or in this update goes on: this frame is drawn.
    if (Changed() || mustDraw || toolkit::TakeLookMoved()) m_frameMetChange = true;
    const bool undrawn = !m_frameMetChange && !m_lastFrameMetChange;
    m_lastFrameMetChange = m_frameMetChange;
    return undrawn;
}
