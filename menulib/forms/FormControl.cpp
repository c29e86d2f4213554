/*
 * Shared behaviour of form controls: property registration, recursion over child controls for
 * loading, text replacement, range checks and window making, plus the scaling and placing of
 * windows. CreateWindows sets the layout scale, lets the subclass's CreateWindow make its window
 * and add it through AddToContainer, and then makes the children inside that window.
 * PlaceAtScaledPosition uses the remembered window, so it needs a CreateWindow that has already
 * called AddToContainer.
 */
#include "forms/FormControl.h"

#include <cmath>
#include <limits>
#include <memory>

#include "foundation/FolderCollection.h"
#include "frames/FrameInterface.h"
#include "ui/JWindow.h"
#include "ui/SkinLibrary.h"
#include "ui/SkinnedPanel.h"

namespace {

// Form files name the methods; the value stored is the index.
const StaticNamedListRecord kPositionMethods[] = {
    {nullptr, "Position Top Left", nullptr},
    {nullptr, "Position Center", nullptr},
    {nullptr, "Position Top Right", nullptr},
    {nullptr, "Position Top Center", nullptr},
    {nullptr, nullptr, nullptr},
};

// The placement the controls' windows are added with: at the given gaps from the container's top-left corner,
// the gaps in pixels.
constexpr int kPlaceAtGaps = 5;

// The escapes a form text may hold, in the order they are replaced.
const char* const kEscapes[][2] = {{"\\n", "\n"}, {"\\t", "\t"}, {"\\r", "\r"}, {"\\b", "\b"}, {"\\f", "\f"}};

}  // namespace

NamedList& PositionMethodList()
{
    // A static list over the table, ended by the null record. An entry's index is the stored
    // method and matches PositionMethod.
    static StaticNamedList list(kPositionMethods);
    return list;
}

void DeclareFormControl(ClassInfo* record)
{
    using C = CFormControl;
    record->AddProperty(new FixedCollectionItemPropertyInfo("Position Method", Member<&C::m_positionMethod>(),
                                                            &PositionMethodList(), "Position Top Left"));
    record->AddProperty(new IntPairPropertyInfo("Control Position", Member<&C::m_position>()));
    record->AddProperty(new StringPropertyInfo("Control Name", Member<&C::m_name>()));
    record->AddProperty(OwnedObjectArrayProperty("Child Controls", Member<&C::m_ChildControls>(), "Child Control",
                                                 CFormControl::GetStaticClassInfo()));
    record->AddProperty(new StringPropertyInfo("Theme To Use", Member<&C::m_themeName>()));
}

FORM_ABSTRACT_CLASS(CFormControl, CObject, DeclareFormControl)

CFormControl::CFormControl() { ConstructOwnMembers(); }

CFormControl::~CFormControl() { DestroyOwnMembers(); }

CFormControl* CFormControl::GetChild(int i) const
{
    return static_cast<CFormControl*>(OwnedObjectAt(m_ChildControls, i));
}

void CFormControl::AfterLoad(ReferenceSlot* references)
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CFormControl* child = GetChild(i)) child->AfterLoad(references);
}

void CFormControl::DestroyWindow()
{
    if (m_window) m_window->RequestClose();
    m_window = nullptr;
}

void CFormControl::ReplaceText(const CString& find, const CString& replacement)
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CFormControl* child = GetChild(i)) child->ReplaceText(find, replacement);
}

void CFormControl::CreateWindows(CJWindow* themeSource, CJWindow* container, float layoutScale)
{
    // A skin named by the control gives its windows and its subtree's their look; the panel only lends it.
    std::unique_ptr<CJSkinnedPanel> skinned;
    // A theme name the skin library does not hold is ignored, and the inherited theme source is
    // used instead. The panel is destroyed when this call returns, after every child has been made
    // with it.
    if (m_themeName.IsNotEmpty() && SkinLibrary::Get().Find(m_themeName) >= 0) {
        skinned = std::make_unique<CJSkinnedPanel>(m_themeName.GetText());
        themeSource = skinned.get();
    }
    // Stored before CreateWindow so that Scaled calls inside it use this call's scale.
    m_layoutScale = layoutScale;
    CJWindow* inner = CreateWindow(themeSource, container);
    // A control that makes no window lets its children go straight into the container.
    if (!inner) inner = container;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CFormControl* child = GetChild(i)) child->CreateWindows(themeSource, inner, layoutScale);
}

void CFormControl::DestroyWindows()
{
    // The control's own window first, then its children's.
    DestroyWindow();
    for (int i = 0; i < GetChildCount(); ++i)
        if (CFormControl* child = GetChild(i)) child->DestroyWindows();
}

CFormControl* CFormControl::FindControl(const CString& name)
{
    // Checked before comparing names, so a control with an empty name is never found.
    if (name.IsEmpty()) return nullptr;
    if (m_name.CompareNoCase(name) == 0) return this;
    for (int i = 0; i < GetChildCount(); ++i) {
        CFormControl* child = GetChild(i);
        if (CFormControl* found = child ? child->FindControl(name) : nullptr) return found;
    }
    return nullptr;
}

void CFormControl::ScaleByFactor(float layoutScale, int& value)
{
    // 2^31 is the first float past the int range; -2^31 is its first value.
    constexpr float kPastIntRange = 2147483648.0f;
    // Examples: 300 at 1.5 is 450; 3 at 0.5 gives 1 and -3 at 0.5 gives -1, as the cast truncates
    // toward zero; 2,000,000,000 at 2 is clamped to the int maximum; a NaN scale gives 0.
    const float product = static_cast<float>(value) * layoutScale;
    if (std::isnan(product))
        value = 0;
    else if (product >= kPastIntRange)
        value = std::numeric_limits<int>::max();
    else if (product < -kPastIntRange)
        value = std::numeric_limits<int>::min();
    else
        value = static_cast<int>(product);
}

bool CFormControl::NumbersInRange() const
{
    const auto inRange = [](int position) {
        // Both coordinates must lie within plus or minus kMaxControlPosition. One child out of
        // range fails the whole tree.
        return position >= -kMaxControlPosition && position <= kMaxControlPosition;
    };
    if (!inRange(m_position.first) || !inRange(m_position.second)) return false;
    for (int i = 0; i < GetChildCount(); ++i) {
        const CFormControl* child = GetChild(i);
        if (child && !child->NumbersInRange()) return false;
    }
    return true;
}

void CFormControl::ApplyPositionMethod(const CJWindow* window, int method, int& x, int& y)
{
    const int w = window->GetWidth();
    const int h = window->GetHeight();
    // Example: x 100 with width 41 under Position Center becomes 80, because 41 / 2 truncates to
    // 20. Top Left and any unknown method leave the point unchanged.
    switch (method) {
    case kPositionCenter:
        x -= w / 2;
        y -= h / 2;
        return;
    case kPositionTopRight: x -= w; return;
    case kPositionTopCenter: x -= w / 2; return;
    default: return;
    }
}

void CFormControl::UnescapeText(CString& text)
{
    // Each escape is replaced throughout the text before the next one is looked for.
    for (const auto& escape : kEscapes) text.ReplaceAll(escape[0], CString(escape[1]));
}

int CFormControl::Scaled(int value) const
{
    ScaleByFactor(m_layoutScale, value);
    return value;
}

void CFormControl::AddToContainer(CJWindow* container, CJWindow* window, int x, int y)
{
    // The window is remembered so that DestroyWindow and PlaceAtScaledPosition can reach it later.
    // kPlaceAtGaps with kPlaceGapsInPixels makes x and y pixel gaps.
    m_window = window;
    container->AddChild(window, kPlaceAtGaps, nullptr, x, y, kPlaceGapsInPixels);
}

void CFormControl::PlaceAtScaledPosition()
{
    // The method shifts the scaled position using the window's size at the time of this call, so
    // after the window's size changes the position holds only if this is called again.
    int x = Scaled(m_position.first);
    int y = Scaled(m_position.second);
    ApplyPositionMethod(m_window, m_positionMethod, x, y);
    m_window->MoveTo(x, y);
}

CFrameInterface* CFormControl::FindFrame(const CString& name)
{
    FrameFolderCollection& frames = GetFrameCollection();
    // An empty name skips the lookup. The dynamic_cast gives none when the loaded item is not a
    // frame.
    const int index = name.IsEmpty() ? -1 : frames.FindIndex(name.GetText());
    return index < 0 ? nullptr : dynamic_cast<CFrameInterface*>(frames.GetOrLoad(index));
}
