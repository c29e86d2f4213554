/*
 * Registers the stored properties of a name/value pair and of a pair list, and builds the lookup
 * list from the group files. Only the first pair of each name is kept, with ASCII letters compared
 * in one case, so a group read earlier wins over later ones. Instance keeps the built list once
 * the library is initialized and otherwise builds a static list anew on each call. Invalidate
 * drops the kept list. Find scans the kept pairs in order.
 */
#include "front/NameValuePairs.h"

#include <memory>

#include "foundation/ArrayGrowth.h"
#include "front/ArcadeState.h"
#include "front/CatalogRecords.h"
#include "front/RecordLists.h"

namespace {

void DeclareNameValuePair(ClassInfo* record)
{
    record->AddProperty(new StringPropertyInfo("Name", Member<&CNameValuePair::m_Name>()));
    record->AddProperty(new StringPropertyInfo("Value", Member<&CNameValuePair::m_Value>()));
}

void DeclareNameValuePairList(ClassInfo* record)
{
    record->AddProperty(new ArrayPropertyInfo(
        "Name Value Pair List", Member<&CNameValuePairList::m_List>(),
        ObjectPointerPropertyInfo("Name Value Pair", PointerHolderValue(), CNameValuePair::GetStaticClassInfo()),
        sizeof(CObject*)));
}

// The list of this load. A list asked for before the library started is built for that one request and not
// kept: its collections had no folder yet.
std::unique_ptr<NameValueLookup>& Kept()
{
    static std::unique_ptr<NameValueLookup> lookup;
    return lookup;
}

// A name as the list compares it: its characters with the ASCII letters in lower case.
std::u16string FoldedName(const CString& name)
{
    std::u16string folded;
    for (const char16_t c : name.Characters())
        folded += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return folded;
}

}  // namespace

IMPLEMENT_PERSISTENT_CLASS(CNameValuePair, CObject, 0.0f, DeclareNameValuePair)
IMPLEMENT_PERSISTENT_CLASS(CNameValuePairList, CObject, 0.0f, DeclareNameValuePairList)

CNameValuePair* CNameValuePairList::GetPair(int i) const { return ObjectListEntry<CNameValuePair>(m_List, i); }

NameValueLookup& NameValueLookup::Instance()
{
    std::unique_ptr<NameValueLookup>& kept = Kept();
    // A kept list is returned unchanged until Invalidate resets it.
    if (kept) return *kept;
    static NameValueLookup unkept;
    // Before initialization, every call builds this static again and never stores it in Kept, so a
    // list made then is not reused later.
    if (!GetArcadeState().Initialized) {
        unkept.Build();
        return unkept;
    }
    kept = std::make_unique<NameValueLookup>();
    kept->Build();
    return *kept;
}

void NameValueLookup::Invalidate() { Kept().reset(); }

void NameValueLookup::Build()
{
    // Both containers are cleared first, because the static list is built more than once.
    m_pairs.clear();
    m_names.clear();
    // The group order sets which group wins, because a name already present is skipped in every
    // later group.
    for (const char* group : {"Application", "Channel", "Arcade"}) AddGroup(group);
}

void NameValueLookup::AddGroup(const char* group)
{
    auto& files = GetNameValuePairListFiles();
    const int index = files.FindIndex(group);
    // A group with no file, or one that fails to load, adds nothing, and the other groups are
    // still read.
    if (index < 0) return;
    const CNameValuePairList* list = files.GetOrLoad(index);
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CNameValuePair* pair = list->GetPair(i);
        // The insert reports false for a name already present: "Color" from Application blocks
        // "COLOR" from Channel. Null slots are skipped.
        if (pair && m_names.insert(FoldedName(pair->m_Name)).second) AppendGrowing(m_pairs, pair);
    }
}

bool NameValueLookup::Find(const char* name, CString& value) const
{
    // The first match in group order is returned, and a null name is compared as empty text.
    for (const CNameValuePair* pair : m_pairs)
        if (pair->m_Name.CompareNoCase(name ? name : "") == 0) {
            value = pair->m_Value;
            return true;
        }
    return false;
}
