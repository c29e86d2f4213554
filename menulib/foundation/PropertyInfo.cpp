/*
 * Implements the shared behaviour of every property descriptor and the lists that hold
 * descriptors. A descriptor splits its declared name into a group and a name, and reads lines in a
 * way that always moves the stream forward. It writes itself as "name=value" or as tagged text,
 * and keeps attached values in the object's dynamic property list. PropertyList either deletes its
 * descriptors itself or hands them to the process-wide Everything list, which deletes them.
 */
#include "foundation/PropertyInfo.h"

#include <cstring>

#include "foundation/Object.h"
#include "foundation/ProcessWide.h"
#include "foundation/PropertyStream.h"
#include "foundation/SmallBlockPool.h"

PropertyInfo::PropertyInfo(const char* declaredName, const char* units, MemberAccess access, int memberSize, int flags)
    : m_access(access), m_memberSize(memberSize), m_flags(flags), m_units(units)
{
    // A declared name such as "Look/Color" gives the group "Look" and the name "Color". Without a
    // '/', the group stays empty.
    const char* slash = declaredName ? std::strchr(declaredName, '/') : nullptr;
    if (slash) {
        m_group.Assign(declaredName, static_cast<int>(slash - declaredName));
        m_name = slash + 1;
    } else {
        m_name = declaredName;
    }
    // The display name starts out as the bare name, without the group.
    m_displayName = m_name;
}

// Copies all twelve base fields one by one, because copy assignment is deleted.
void PropertyInfo::PropertyInfoCopy(const PropertyInfo& other)
{
    m_alwaysSave = other.m_alwaysSave;
    m_name = other.m_name;
    m_helpText = other.m_helpText;
    m_group = other.m_group;
    m_access = other.m_access;
    m_memberSize = other.m_memberSize;
    m_displayName = other.m_displayName;
    m_listed = other.m_listed;
    m_flags = other.m_flags;
    m_alternativeName = other.m_alternativeName;
    m_units = other.m_units;
    m_attached = other.m_attached;
}

bool PropertyInfo::HasName(const char* name) const
{
    return m_name.CompareNoCase(name) == 0 ||
           (m_alternativeName.IsNotEmpty() && m_alternativeName.CompareNoCase(name) == 0);
}

// The base version ignores the written name and the line start, and parses only the value text.
void PropertyInfo::ReadProperty(void* holder, const CString&, const CString& text, PropertyStream* stream, int) const
{
    SetFromText(holder, text, stream);
}

void PropertyInfo::ReadPropertyLine(void* holder, const CString& nameAsWritten, const CString& text,
                                    PropertyStream& stream, int lineStart) const
{
    // The end of the line is noted before the read, so the stream can be put back there if the
    // property rewinds.
    const int lineEnd = stream.Tell();
    ReadProperty(holder, nameAsWritten, text, &stream, lineStart);
    // A line handed back unread (an inline object that knows none of it, as a damaged "Array" value gives) is
    // passed over: going back to it would read it again for ever.
    if (stream.Tell() <= lineStart) stream.Seek(lineEnd);
}

void PropertyInfo::WriteName(const void*, PropertyStream& stream) const
{
    stream.WriteText(m_name);
    stream.WriteText("=");
}

void PropertyInfo::WriteValue(const void* holder, PropertyStream& stream) const
{
    CString text;
    ValueToText(holder, text);
    stream.WriteLine(text);
}

void PropertyInfo::WriteValueRaw(const void* holder, PropertyStream& stream) const
{
    CString text;
    ValueToText(holder, text);
    stream.WriteText(text);
}

CString PropertyInfo::MakeSafeTagName(const CString& name)
{
    CString tag(name);
    // For example, "Max Speed?" becomes "Max_Speed_".
    for (char ch : {' ', '?', '&', '\''}) tag.ReplaceChar(ch, '_');
    return tag;
}

void PropertyInfo::WriteTagged(const void* holder, PropertyStream& stream) const
{
    // Writes "<tag>value</tag>" on one line; WriteValueRaw keeps the value free of a line break.
    const CString tag = MakeSafeTagName(m_name);
    stream.WriteText("<");
    stream.WriteText(tag);
    stream.WriteText(">");
    WriteValueRaw(holder, stream);
    stream.WriteText("</");
    stream.WriteText(tag);
    stream.WriteLine(">");
}

// Block size is the member size, and FreeValue passes the same size back to the pool.
void* PropertyInfo::AllocValue() const { return PoolAlloc(m_memberSize); }
void PropertyInfo::FreeValue(void* block) const { PoolFree(block, m_memberSize); }

bool PropertyInfo::HasDynamicValue(const CObject* object) const { return FindDynamicValue(object) != nullptr; }

void* PropertyInfo::FindDynamicValue(const CObject* object) const
{
    // Only looks the value up; an object without a dynamic list has no value, and no list is
    // created.
    const DynamicPropertyList* list = object->GetDynamicProperties();
    return list ? list->Find(this) : nullptr;
}

void* PropertyInfo::GetOrCreateDynamicValue(CObject* object) const
{
    // Creates the object's dynamic list and the value block when they are missing.
    return object->GetOrCreateDynamicProperties()->GetOrCreate(this);
}

bool PropertyInfo::RemoveDynamicValue(CObject* object) const
{
    DynamicPropertyList* list = object->GetDynamicProperties();
    return list && list->Remove(this);
}

// ---- PropertyList

PropertyList::~PropertyList()
{
    // A list that does not own its descriptors leaves them to Everything.
    if (m_owning)
        for (Entry& entry : m_entries) delete entry.info;
}

const char* PropertyList::ItemNameText(int i) const
{
    if (i < 0 || i >= Count()) return nullptr;
    return m_entries[i].info->GetName().GetText();
}

PropertyList& PropertyList::Everything()
{
    // Built once on first use, as an owning list.
    static PropertyList* list = NewProcessWide<PropertyList>(ReleaseStage::Records, true);
    return *list;
}

void PropertyList::Add(PropertyInfo* info, int argument)
{
    m_entries.push_back({info, argument});
    // A descriptor enters Everything at most once, with argument 0, even when several non-owning
    // lists add it.
    if (!m_owning && Everything().IndexOf(info) < 0) Everything().Add(info, 0);
}

PropertyInfo* PropertyList::FindByName(const char* name) const
{
    // Primary names are searched first, so an entry's own name wins over another entry's
    // alternative name.
    const int index = Find(name);
    if (index >= 0) return m_entries[index].info;
    for (const Entry& entry : m_entries)
        if (entry.info->GetAlternativeName().IsNotEmpty() && entry.info->GetAlternativeName().CompareNoCase(name) == 0)
            return entry.info;
    return nullptr;
}

int PropertyList::IndexOf(const PropertyInfo* info) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_entries[i].info == info) return i;
    return -1;
}
