// The push button and the image button.
#include "forms/ButtonControls.h"

#include "forms/FormControl.h"
#include "frames/Frame.h"
#include "frames/ScaledFrameHolder.h"
#include "ui/CallbackBinder.h"

namespace {

// The button's text is centred in it.
constexpr int kCentredText = kJustifyCentre;

// Any state other than pressed, hover or disabled, kImageNormal included, sets the normal picture.
void SetStatePicture(CJImageButton& button, int state, CFrameInterface* picture)
{
    switch (state) {
    case kImagePressed: button.SetPressedPicture(picture); return;
    case kImageHover: button.SetHoverPicture(picture); return;
    case kImageDisabled: button.SetDisabledPicture(picture); return;
    default: button.SetNormalPicture(picture); return;
    }
}

}  // namespace

// ---- The push button

void DeclareFormButtonControl(ClassInfo* record)
{
    using C = CFormButtonControl;
    // Each property ties a stored name to a member, so loading a form fills these; the three
    // action properties hold the configured actions, which become the current ones through
    // TakeActionsFromProperties.
    record->AddProperty(new StringPropertyInfo("Button Text", Member<&C::m_buttonText>()));
    AddActionProperty(record, "Action", PointerMember<&C::m_action>());
    AddActionProperty(record, "Hover Action", PointerMember<&C::m_hoverAction>());
    AddActionProperty(record, "Hover Off Action", PointerMember<&C::m_hoverOffAction>());
    // The width is kept to 0 to kMaxControlLength; 0 leaves the button at its text's size.
    record->AddProperty(new IntegerPropertyInfo("Width", Member<&C::m_width>(), {.max = kMaxControlLength}));
    record->AddProperty(new BoolPropertyInfo("Use Finger Cursor", Member<&C::m_useFingerCursor>()));
}

FORM_CLASS(CFormButtonControl, CFormControl, DeclareFormButtonControl)

CFormButtonControl::CFormButtonControl() { ConstructOwnMembers(); }

CFormButtonControl::~CFormButtonControl() { DestroyOwnMembers(); }

// SetAction changes only the current click action, so calling this drops such a replacement and
// brings back the configured actions for the next window.
void CFormButtonControl::TakeActionsFromProperties()
{
    m_currentAction = m_action;
    m_currentHoverAction = m_hoverAction;
    m_currentHoverOffAction = m_hoverOffAction;
}

void CFormButtonControl::AfterLoad(ReferenceSlot* references)
{
    TakeActionsFromProperties();
    CFormControl::AfterLoad(references);
}

CJWindow* CFormButtonControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    auto* button = new CJButton(themeSource, m_buttonText.GetText(), nullptr);
    button->SetPainterOption(kCentredText);
    button->SetHandCursor(m_useFingerCursor);
    // A missing action binds no handler, so clicking or hovering then does nothing.
    if (m_currentAction) button->SetClickAction(MakeActionBinder(m_currentAction));
    if (m_currentHoverAction) button->SetHoverEnterAction(MakeActionBinder(m_currentHoverAction));
    if (m_currentHoverOffAction) button->SetHoverLeaveAction(MakeActionBinder(m_currentHoverOffAction));
    AddToContainer(container, button, GetPosition().first, GetPosition().second);
    UpdateWindow();
    return button;
}

// The button is first fitted to its text, then widened to the scaled width but never narrowed: if
// the text needs 60 and Scaled(100) gives 150, the width is 150; if the text needs 200, it stays
// 200.
void CFormButtonControl::UpdateWindow()
{
    auto* button = static_cast<CJButton*>(m_window);
    // Without a window only the stored text changes, which SetButtonText relies on; CreateWindow
    // uses it later.
    if (!button) return;
    button->SetText(m_buttonText.GetText());
    button->SizeToContent();
    const int width = Scaled(m_width);
    if (m_width > 0 && button->GetWidth() < width) button->SetWidth(width);
    PlaceAtScaledPosition();
}

// The window goes first, then any action set by SetAction is dropped.
void CFormButtonControl::DestroyWindow()
{
    CFormControl::DestroyWindow();
    TakeActionsFromProperties();
}

void CFormButtonControl::ReplaceText(const CString& find, const CString& replacement)
{
    m_buttonText.ReplaceAll(find, replacement);
    // The current actions are the ones the open window is bound to, which may be SetAction's
    // rather than the configured ones.
    for (CFormAction* action : {m_currentAction, m_currentHoverAction, m_currentHoverOffAction})
        if (action) action->ReplaceText(find, replacement);
    CFormControl::ReplaceText(find, replacement);
}

void CFormButtonControl::SetButtonText(const CString& text)
{
    m_buttonText = text;
    UpdateWindow();
}

void CFormButtonControl::SetAction(CFormAction* action)
{
    // A null action is ignored and the current one kept.
    if (!action) return;
    m_currentAction = action;
    // Without a window, the action waits in m_currentAction for CreateWindow to bind.
    if (m_window) static_cast<CJButton*>(m_window)->SetClickAction(MakeActionBinder(action));
}

// ---- The image button

void DeclareFormImageButtonControl(ClassInfo* record)
{
    using C = CFormImageButtonControl;
    record->AddProperty(new StringPropertyInfo("Button Text", Member<&C::m_buttonText>()));
    record->AddProperty(new StringPropertyInfo("Press Image Name", Member<&C::m_pressImageName>()));
    record->AddProperty(new StringPropertyInfo("Hover Image Name", Member<&C::m_hoverImageName>()));
    record->AddProperty(new StringPropertyInfo("Disable Image Name", Member<&C::m_disableImageName>()));
    record->AddProperty(new StringPropertyInfo("Default Image Name", Member<&C::m_defaultImageName>()));
    AddActionProperty(record, "Action", PointerMember<&C::m_action>());
    // A side of 0 takes the reference picture's side; NumbersInRange checks both.
    record->AddProperty(new IntegerPropertyInfo("Scaled Width", Member<&C::m_scaledWidthProperty>()));
    record->AddProperty(new IntegerPropertyInfo("Scaled Height", Member<&C::m_scaledHeightProperty>()));
    record->AddProperty(new BoolPropertyInfo("Use Finger Cursor", Member<&C::m_useFingerCursor>()));
}

FORM_CLASS(CFormImageButtonControl, CFormControl, DeclareFormImageButtonControl)

CFormImageButtonControl::CFormImageButtonControl() { ConstructOwnMembers(); }

CFormImageButtonControl::~CFormImageButtonControl() { DestroyOwnMembers(); }

CJWindow* CFormImageButtonControl::CreateWindow(CJWindow* themeSource, CJWindow* container)
{
    auto* button = new CJImageButton(themeSource, m_buttonText.GetText(), nullptr);
    button->SetHandCursor(m_useFingerCursor);
    if (m_action) button->SetClickAction(MakeActionBinder(m_action));
    // The no-spacing flag is added to the flags the button already has.
    button->SetPlacementFlags(button->GetPlacementFlags() | kPlaceNoSpacing);
    AddToContainer(container, button, GetPosition().first, GetPosition().second);
    // The pictures of the states, in the order the reference picture is chosen in.
    const struct {
        const CString& name;
        int state;
    } pictures[] = {{m_defaultImageName, kImageNormal},
                    {m_pressImageName, kImagePressed},
                    {m_hoverImageName, kImageHover},
                    {m_disableImageName, kImageDisabled}};
    // The first name that finds a frame gives the reference: with only a hover picture found, its
    // size sizes the button.
    CFrameInterface* reference = nullptr;
    for (const auto& picture : pictures)
        if (!reference) reference = FindFrame(picture.name);
    // With no picture found, the button shows only its text and the scaled sizes are not set here.
    if (!reference) return button;
    // For example, a width property of 0 and a reference 40 wide give Scaled(40).
    m_scaledWidth = Scaled(m_scaledWidthProperty ? m_scaledWidthProperty : reference->GetWidth());
    m_scaledHeight = Scaled(m_scaledHeightProperty ? m_scaledHeightProperty : reference->GetHeight());
    // Each state's frame is looked up again and shown; names that find nothing leave their state
    // empty.
    for (const auto& picture : pictures)
        if (CFrameInterface* frame = FindFrame(picture.name)) ShowPicture(picture.state, frame);
    PlaceAtScaledPosition();
    return button;
}

void CFormImageButtonControl::ShowPicture(int state, CFrameInterface* frame)
{
    std::unique_ptr<CFrame> copy;
    CFrameInterface* shown = frame;
    // A copy is made only when the size differs; otherwise the frame itself is shown and the
    // state's slot becomes empty, which frees any earlier copy.
    if (frame->GetWidth() != m_scaledWidth || frame->GetHeight() != m_scaledHeight) {
        copy = MakeScaledFrame(frame, m_scaledWidth, m_scaledHeight);
        shown = copy.get();
    }
    // The button lets go of the old copy before it is freed.
    SetStatePicture(*Button(), state, shown);
    m_scaledPictures[state] = std::move(copy);
}

void CFormImageButtonControl::DestroyWindow()
{
    // The closing button draws until the tree deletes it: it shows none of the copies from now on.
    if (Button())
        for (int state = 0; state < kImageStates; ++state)
            if (m_scaledPictures[state]) SetStatePicture(*Button(), state, nullptr);
    // The pictures are cleared before the base class closes the window, and the copies are freed
    // only after it.
    CFormControl::DestroyWindow();
    for (auto& picture : m_scaledPictures) picture.reset();
}

void CFormImageButtonControl::ReplaceText(const CString& find, const CString& replacement)
{
    m_buttonText.ReplaceAll(find, replacement);
    if (m_action) m_action->ReplaceText(find, replacement);
    CFormControl::ReplaceText(find, replacement);
}

bool CFormImageButtonControl::NumbersInRange() const
{
    // Both scaled sides and the base class's numbers must be in range.
    return IsScaledSideInRange(m_scaledWidthProperty) && IsScaledSideInRange(m_scaledHeightProperty) &&
           CFormControl::NumbersInRange();
}

void CFormImageButtonControl::SetImage(const CString& frameName)
{
    CFrameInterface* frame = FindFrame(frameName);
    // A name that finds no frame is ignored, unless it is empty: an empty name clears the default
    // name.
    if (frameName.IsNotEmpty() && !frame) return;
    m_defaultImageName = frameName;
    // Without a button or a frame only the name is stored, for CreateWindow to use later.
    if (!Button() || !frame) return;
    if (m_scaledWidth == 0) {
        // A button that had no picture takes this one's size.
        m_scaledWidth = Scaled(m_scaledWidthProperty ? m_scaledWidthProperty : frame->GetWidth());
        m_scaledHeight = Scaled(m_scaledHeightProperty ? m_scaledHeightProperty : frame->GetHeight());
    }
    // The picture replaces the normal state's picture, scaled to the button's size.
    ShowPicture(kImageNormal, frame);
}

void CFormImageButtonControl::SetAction(CFormAction* action)
{
    // Only the open window is rebound: m_action is not changed, so a window created later binds
    // m_action again, and without a window or with a null action nothing happens.
    if (action && Button()) Button()->SetClickAction(MakeActionBinder(action));
}
