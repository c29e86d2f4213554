// The window tree: construction and destruction, the sibling list, focus, and the routing of events.
#include "ui/JWindow.h"

#include "ui/Font.h"
#include "ui/InputState.h"
#include "ui/ScreenWindow.h"
#include "ui/Themes.h"
#include "ui/ToolkitKeys.h"
#include "ui/ToolkitStatics.h"

namespace {

// A margin or spacing still at this value after the theme has applied gets four dialog units
// instead.
constexpr int kUnsetGap = -1;

}  // namespace

CJWindow::CJWindow(CJWindow* parent, const char* name)
{
    Construct(parent);
    if (name) SetText(name);
}

CJWindow::CJWindow(CJWindow* parent, const CString& name)
{
    Construct(parent);
    ApplyText(name);
}

void CJWindow::Construct(CJWindow* parent)
{
    // A child takes its parent's theme when there is one; the font must be set before the dialog
    // unit is worked out below.
    m_theme = parent && parent->m_theme ? parent->m_theme : toolkit::GetDefaultTheme();
    m_font = toolkit::GetDefaultFont();
    // The theme applies first, so any margin or spacing it sets is kept.
    m_theme->ApplyToWindow(this, parent);
    // A dialog unit is a fifth of the font height: a height of 15 gives 3, so four units are 12
    // pixels.
    const int fourUnits = DialogUnit() * 4;
    if (m_edgeMargin == kUnsetGap) m_edgeMargin = static_cast<std::int8_t>(fourUnits);
    if (m_controlSpacing == kUnsetGap) m_controlSpacing = static_cast<std::int8_t>(fourUnits);
    m_transparent = parent && parent->m_transparent;
    // The first window to find the default bevel unset makes it 2 dialog units, and every window
    // then takes that default.
    if (toolkit::GetDefaultBevelWidth() == toolkit::kUnsetBevelWidth) SetBevelWidth(2);
    m_bevelWidth = static_cast<std::int8_t>(toolkit::GetDefaultBevelWidth());
    toolkit::PrepareFirstWindow();
}

CJWindow::~CJWindow()
{
    // The screen's repeat records must never name a deleted window.
    if (CScreenWindow* screen = CScreenWindow::GetCurrentScreen(); screen && screen != this) screen->ForgetWindow(this);
    // Placement is saved while the window is still in the tree, before its children go.
    if (m_placementKey) SavePlacement(m_placementKey->GetText(), m_saveSize);
    while (m_firstChild) delete m_firstChild;
    if (m_parent) m_parent->RemoveChild(this);
}

// Without a font every unit-based size is 0.
int CJWindow::DialogUnit() const { return m_font ? m_font->GetHeight() / 5 : 0; }

void CJWindow::Update(float elapsed)
{
    for (CJWindow* child = m_firstChild; child;) {
        // The next sibling is read first because a child's Update can close it.
        CJWindow* next = child->m_nextSibling;
        child->Update(elapsed);
        child = next;
    }
    if (m_scrollInfo && m_scrollInfo->barsWanted) LayOutScrollBars();
    // A requested close runs only after the children and scroll bars have been updated.
    if (m_closeRequested) Close();
}

bool CJWindow::Close()
{
    Delete();
    return true;
}

bool CJWindow::CloseChildren()
{
    // Closes from the back; the loop relies on each Close that returns true taking the child out
    // of the list, and stops at the first refusal.
    while (m_lastChild)
        if (!m_lastChild->Close()) return false;
    return true;
}

CJWindow* CJWindow::GetScreen()
{
    CJWindow* root = this;
    while (root->m_parent) root = root->m_parent;
    return root;
}

void CJWindow::SetTransparent(bool on)
{
    m_transparent = on;
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) child->SetTransparent(on);
}

void CJWindow::SetBevelWidth(int units)
{
    // Units are dialog units, and the result becomes the default that later windows copy in
    // Construct.
    m_bevelWidth = static_cast<std::int8_t>(units * DialogUnit());
    toolkit::SetDefaultBevelWidth(m_bevelWidth);
}

void CJWindow::SetFocus(bool on)
{
    m_hasFocus = on;
    // Focus runs down only through front children: the front child of a focused window carries the
    // focus.
    if (m_firstChild) m_firstChild->SetFocus(on);
}

void CJWindow::OnChildNotify(CJWindow* child, int code)
{
    // Notices climb to the root, except the about-to-draw one, which stops at the first parent.
    if (code != kNotifyAboutToDraw && m_parent) m_parent->OnChildNotify(child, code);
}

void CJWindow::NotifyParent(int code)
{
    if (m_parent) m_parent->OnChildNotify(this, code);
}

bool CJWindow::IsShown() const { return m_visible && (!m_parent || m_parent->IsShown()); }

// Activity belongs to the whole tree and is the root's focus.
bool CJWindow::IsActive() const { return m_parent ? m_parent->IsActive() : m_hasFocus; }

void CJWindow::RefreshState()
{
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) child->RefreshState();
}

void CJWindow::NotifyVisibleTree()
{
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling)
        if (m_visible) child->NotifyVisibleTree();
}

void CJWindow::Show(bool visible, bool notifyParent)
{
    if (m_visible == visible) return;
    m_visible = visible;
    OnVisibilityChanged(visible);
    if (!notifyParent || !m_parent) return;
    // Showing brings the window to the front of its siblings; hiding passes the front to its next
    // sibling, if any.
    if (visible)
        m_parent->ActivateChild(this);
    else if (m_nextSibling)
        m_parent->ActivateChild(m_nextSibling);
}

// The sibling list.

void CJWindow::LinkBack(CJWindow* child)
{
    // Children are kept front to back from m_firstChild to m_lastChild.
    toolkit::NoteTreeChange();
    child->m_parent = this;
    child->m_prevSibling = m_lastChild;
    child->m_nextSibling = nullptr;
    if (m_lastChild)
        m_lastChild->m_nextSibling = child;
    else
        m_firstChild = child;
    m_lastChild = child;
}

void CJWindow::LinkFront(CJWindow* child)
{
    toolkit::NoteTreeChange();
    child->m_parent = this;
    child->m_nextSibling = m_firstChild;
    child->m_prevSibling = nullptr;
    if (m_firstChild)
        m_firstChild->m_prevSibling = child;
    else
        m_lastChild = child;
    m_firstChild = child;
}

void CJWindow::Unlink(CJWindow* child)
{
    toolkit::NoteTreeChange();
    if (child->m_prevSibling)
        child->m_prevSibling->m_nextSibling = child->m_nextSibling;
    else
        m_firstChild = child->m_nextSibling;
    if (child->m_nextSibling)
        child->m_nextSibling->m_prevSibling = child->m_prevSibling;
    else
        m_lastChild = child->m_prevSibling;
    // The child leaves with no parent and no siblings, ready to be linked again.
    child->m_parent = child->m_nextSibling = child->m_prevSibling = nullptr;
}

void CJWindow::PrepareChildFocus(CJWindow* child)
{
    const CJWindow* front = child->m_firstChild;
    // A child with no children, or whose front child is a visible tab stop, is left alone;
    // otherwise its focus moves to its next tab stop.
    if (!front || (front->IsVisible() && front->m_tabStop)) return;
    const bool navigation = toolkit::IsKeyboardNavigation();
    child->FocusNextTabStop();
    // FocusNextTabStop turns keyboard navigation on, so the earlier setting is put back.
    toolkit::SetKeyboardNavigation(navigation);
}

void CJWindow::AddChild(CJWindow* child, int mode, CJWindow* reference, int gapX, int gapY, std::uint32_t flags)
{
    PrepareChildFocus(child);
    const bool hadChildren = m_firstChild != nullptr;
    LinkBack(child);
    // The parent's placement flags join the caller's, so they can also turn spacing off below.
    flags |= m_placementFlags;
    if (mode)
        child->Place(mode, reference, gapX, gapY, flags);
    else
        child->SetRect(child->m_rect);
    if (!(flags & kPlaceNoSpacing)) ApplySpacing(child, flags & kPlaceNoEdgeMargin ? 0 : kDefaultGap);
    // The first child of a focused window is its front and takes the focus.
    if (!hadChildren && m_hasFocus) child->SetFocus(true);
}

void CJWindow::AddChildFront(CJWindow* child, int mode, CJWindow* reference, int gapX, int gapY, std::uint32_t flags)
{
    PrepareChildFocus(child);
    CJWindow* formerFront = m_firstChild;
    LinkFront(child);
    if (mode)
        child->Place(mode, reference, gapX, gapY, flags | m_placementFlags);
    else
        child->SetRect(child->m_rect);
    // No spacing is applied here; the new front takes the focus from the former front.
    if (!m_hasFocus) return;
    if (formerFront) formerFront->SetFocus(false);
    child->SetFocus(true);
}

void CJWindow::RemoveChild(CJWindow* child)
{
    // A window that is not a child here is ignored.
    if (child->m_parent != this) return;
    Unlink(child);
    if (!child->m_hasFocus) return;
    // The new front child is focused before the removed one loses focus.
    if (m_firstChild) m_firstChild->SetFocus(true);
    child->SetFocus(false);
}

void CJWindow::ActivateChild(CJWindow* child)
{
    // Nothing to do for null, a child of another window, or a child already focused.
    if (!child || child->m_parent != this || child->m_hasFocus) return;
    // An unfocused window is first activated in its parent, and so on up to the root.
    if (!m_hasFocus && m_parent) m_parent->ActivateChild(this);
    if (child != m_firstChild) {
        if (m_hasFocus && m_firstChild) m_firstChild->SetFocus(false);
        // The ring turns: the windows in front of the child move, in their order, behind the last one.
        CJWindow* oldFirst = m_firstChild;
        CJWindow* beforeChild = child->m_prevSibling;
        beforeChild->m_nextSibling = nullptr;
        child->m_prevSibling = nullptr;
        // With children A B C D, activating C leaves C D A B.
        m_lastChild->m_nextSibling = oldFirst;
        oldFirst->m_prevSibling = m_lastChild;
        m_firstChild = child;
        m_lastChild = beforeChild;
    }
    // Focus goes to the new front only when this window has it; a child already at the front skips
    // the relinking.
    if (m_hasFocus) child->SetFocus(true);
}

void CJWindow::MoveChildToEnd(CJWindow* child)
{
    // With one child or none the order cannot change.
    if (m_firstChild == m_lastChild) return;
    RemoveChild(child);
    // Mode 0 keeps the rectangle and no spacing is applied; RemoveChild has already handed focus
    // to the new front.
    AddChild(child, 0, nullptr, kDefaultGap, kDefaultGap, kPlaceNoSpacing);
}

CJWindow* CJWindow::NextTabStop()
{
    if (!m_parent) return nullptr;
    auto isStop = [](const CJWindow* w) { return w->IsVisible() && w->m_tabStop; };
    // Searches siblings after this one, then wraps from the front up to this one, which is never
    // returned; a root has no stops.
    for (CJWindow* w = m_nextSibling; w; w = w->m_nextSibling)
        if (isStop(w)) return w;
    for (CJWindow* w = m_parent->m_firstChild; w && w != this; w = w->m_nextSibling)
        if (isStop(w)) return w;
    return nullptr;
}

CJWindow* CJWindow::PrevTabStop()
{
    if (!m_parent) return nullptr;
    auto isStop = [](const CJWindow* w) { return w->IsVisible() && w->m_tabStop; };
    for (CJWindow* w = m_prevSibling; w; w = w->m_prevSibling)
        if (isStop(w)) return w;
    for (CJWindow* w = m_parent->m_lastChild; w && w != this; w = w->m_prevSibling)
        if (isStop(w)) return w;
    return nullptr;
}

bool CJWindow::FocusNextTabStop()
{
    if (!m_firstChild) return false;
    toolkit::SetKeyboardNavigation(true);
    // The search starts from the front child, the focused one, and activating the stop turns the
    // ring so it becomes the front.
    CJWindow* stop = m_firstChild->NextTabStop();
    if (stop) ActivateChild(stop);
    return stop != nullptr;
}

bool CJWindow::FocusPrevTabStop()
{
    if (!m_firstChild) return false;
    toolkit::SetKeyboardNavigation(true);
    CJWindow* stop = m_firstChild->PrevTabStop();
    if (stop) ActivateChild(stop);
    return stop != nullptr;
}

// Mouse routing.

bool CJWindow::RouteMousePress(int button, int x, int y, bool activate, bool& pressToo, bool doubleClick)
{
    // Without activation, activated starts true, so double clicks never reorder the children.
    bool activated = !activate;
    // Activation turns the ring: the windows in front of the pressed child, already asked, move behind the
    // former back. The walk ends when it comes round to the former front.
    const CJWindow* askedAlready = nullptr;
    for (CJWindow* child = m_firstChild; child && child != askedAlready;) {
        CJWindow* next = child->m_nextSibling;
        const bool considered = child->IsVisible() && child->m_enabled;
        // A modal front child is offered the press even outside its area.
        const bool tried = considered && (child->IsUnder(x, y) || (child->m_modal && child == m_firstChild));
        if (tried) {
            if (!activated && child != m_firstChild) {
                askedAlready = m_firstChild;
                ActivateChild(child);
                // next is read again because activation relinked the child.
                next = child->m_nextSibling;
                activated = true;
            }
            const bool taken =
                doubleClick ? child->OnDoubleClick(button, x, y, pressToo) : child->OnMouseDown(button, x, y);
            if (taken) return true;
        }
        // A modal child ends the walk, so windows behind it never see the press.
        if (child->m_modal) break;
        child = next;
    }
    return false;
}

bool CJWindow::OwnPress(int button, int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    m_pressState = 0;
    MouseState& mouse = MouseState::Get();
    CSequence* cursor = mouse.GetCursor();
    // The own press goes out with zero deltas and the pressed button's bit; the base handler
    // refuses, so a plain window never captures.
    if (!OnButtonPress(x, y, 0, 0, 1u << button, cursor)) return false;
    // A captured button sends later moves here through OnButtonPress and its release to OnMouseUp.
    m_captureMask |= static_cast<std::uint8_t>(1u << button);
    // A cursor the handler chose is shown, looping and not reversed.
    if (cursor != mouse.GetCursor()) mouse.SetCursor(cursor, true, false);
    return true;
}

bool CJWindow::OnMouseDown(int button, int x, int y)
{
    bool unused = false;
    if (RouteMousePress(button, x, y, true, unused, false)) return true;
    return OwnPress(button, x, y);
}

bool CJWindow::OnDoubleClick(int button, int x, int y, bool& pressToo)
{
    // Double clicks are only routed to children; the window takes none itself.
    return RouteMousePress(button, x, y, false, pressToo, true);
}

bool CJWindow::OnMouseUp(int button, int x, int y)
{
    const auto bit = static_cast<std::uint8_t>(1u << button);
    // A captured button's release belongs to this window, which clears its bit and reports the
    // release.
    if (m_captureMask & bit) {
        m_captureMask &= static_cast<std::uint8_t>(~bit);
        OnButtonRelease(bit, x, y);
        return true;
    }
    // Otherwise the release is offered front to back until taken or a modal child is reached.
    for (CJWindow* child = m_firstChild; child;) {
        CJWindow* next = child->m_nextSibling;
        if (child->OnMouseUp(button, x, y)) return true;
        if (child->m_modal) break;
        child = next;
    }
    return false;
}

bool CJWindow::OnButtonPress(int, int, int, int, std::uint32_t, CSequence*&) { return false; }

bool CJWindow::IsConsideredForMove(const CJWindow* child) const
{
    return child->IsVisible() && (child->m_enabled || child->m_tracksMouseWhenDisabled);
}

bool CJWindow::OnMouseMove(int x, int y, int dx, int dy, CSequence*& cursor)
{
    // While buttons are captured, moves go first to OnButtonPress with the captured mask and the
    // deltas.
    if (m_captureMask && OnButtonPress(x, y, dx, dy, m_captureMask, cursor)) return true;
    const CJWindow* hover = nullptr;
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) {
        if (IsConsideredForMove(child)) {
            const bool under = child->IsUnder(x, y);
            // The front-most considered child under the point is the hover target, which may ask
            // for a hint and pick the cursor.
            if (under && !hover) hover = child->Hover(x, y, cursor);
            // Children under the point but behind the hover target get no move; children not under
            // it still do.
            const bool hiddenBehindHover = under && hover != child;
            if (!hiddenBehindHover && child->OnMouseMove(x, y, dx, dy, cursor)) return true;
        }
        if (child->m_modal) break;
    }
    // Over a visible, enabled window with children where none is hovered, the hint is asked for
    // here.
    if (m_firstChild && !hover && IsVisible() && m_enabled && IsUnder(x, y)) RequestHint(x, y);
    return false;
}

const CJWindow* CJWindow::Hover(int x, int y, CSequence*& cursor)
{
    // Leaf windows, and those marked to hint with children, ask for their hint.
    if (!m_firstChild || m_hintWithChildren) RequestHint(x, y);
    // The cursor is looked up with the point relative to the window's top-left on screen.
    cursor = GetCursorForPoint(x - m_screenRect.left, y - m_screenRect.top);
    return this;
}

bool CJWindow::OnWheel(int steps, int x, int y)
{
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) {
        // A child is offered the wheel when under the point or focused.
        const bool offered = child->IsVisible() && child->m_enabled && (child->IsUnder(x, y) || child->m_hasFocus);
        if (offered && child->OnWheel(steps, x, y)) return true;
        if (child->m_modal) break;
    }
    if (!m_scrollInfo || !m_scrollInfo->barsWanted) return false;
    // Children first, then the vertical bar, then the horizontal one.
    for (CJWindow* bar : {reinterpret_cast<CJWindow*>(m_scrollInfo->verticalBar),
                          reinterpret_cast<CJWindow*>(m_scrollInfo->horizontalBar)})
        if (bar && bar->OnWheel(steps, x, y)) return true;
    return false;
}

bool CJWindow::BroadcastToChildren(std::uint32_t a, std::uint32_t b)
{
    bool any = false;
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) {
        // The call comes before || so every eligible child is visited even after one returns true.
        if (child->IsVisible() && child->m_enabled) any = child->BroadcastToChildren(a, b) || any;
        if (child->m_modal) break;
    }
    return any;
}

bool CJWindow::BroadcastClipboard(bool (CJWindow::*operation)(int), int value)
{
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) {
        // Enabled is not checked here; the first visible child that takes the operation ends the
        // walk.
        if (child->IsVisible() && (child->*operation)(value)) return true;
        if (child->m_modal) break;
    }
    return false;
}

// The base forms just pass the operation down to the children.
bool CJWindow::Cut(int value) { return BroadcastClipboard(&CJWindow::Cut, value); }
bool CJWindow::Copy(int value) { return BroadcastClipboard(&CJWindow::Copy, value); }
bool CJWindow::Paste(int value) { return BroadcastClipboard(&CJWindow::Paste, value); }
bool CJWindow::Clear(int value) { return BroadcastClipboard(&CJWindow::Clear, value); }

bool CJWindow::OnKey(int code)
{
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) {
        // Only the focused child is asked, which is the front one of each focused window.
        const bool asked = child->m_hasFocus && child->IsVisible() && child->m_enabled;
        if (asked && child->OnKey(code)) return true;
        if (child->m_modal) break;
    }
    // Tab not taken by a child moves between tab stops where there are at least two children,
    // backwards with either Shift held.
    if (code == kKeyTab && m_firstChild != m_lastChild) {
        const KeyboardState& keys = KeyboardState::Get();
        const bool shift = keys.IsDown(kScanLeftShift) || keys.IsDown(kScanRightShift);
        return shift ? FocusPrevTabStop() : FocusNextTabStop();
    }
    // Escape while buttons are captured cancels the capture.
    if (code == kKeyEscape && m_captureMask) {
        CancelCapture();
        return true;
    }
    return false;
}

CSequence* CJWindow::GetCursorForPoint(int, int) { return GetToolkitCursor(0); }

// Hint requests climb to the root, which refuses them here.
bool CJWindow::RequestHint(int x, int y) { return m_parent ? m_parent->RequestHint(x, y) : false; }

CFrameInterface* CJWindow::GetBackgroundTexture() const
{
    // A theme texture wins; otherwise the active or inactive window texture follows the root's
    // focus.
    if (CFrameInterface* texture = m_theme->GetBackgroundTexture(this)) return texture;
    return toolkit::GetWindowTexture(IsActive() ? toolkit::kWindowTexture : toolkit::kInactiveWindowTexture);
}
