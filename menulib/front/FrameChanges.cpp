#include "front/FrameChanges.h"

#include "ui/JWindow.h"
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

void FrameChangeWatch::BeforeUpdate(const CJWindow& screen, const HostTarget& target)
{
    m_target = target;
    m_frameMetChange = Changed() || m_hostChanged || screen.TreeChangesWithTime();
    m_hostChanged = false;
}

bool FrameChangeWatch::AfterUpdate(const CJWindow& screen, bool mustDraw)
{
    if (Changed() || mustDraw || screen.TreeChangesWithTime()) m_frameMetChange = true;
    const bool undrawn = !m_frameMetChange && !m_lastFrameMetChange;
    m_lastFrameMetChange = m_frameMetChange;
    return undrawn;
}
