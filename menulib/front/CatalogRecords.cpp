/*
 * Declares how each catalog record class is read and written, property by property under the names
 * its text files use. It also gives each record type one file collection in the Resources folder,
 * made on first use. GetMainApplicationList and GetManagerData look up fixed entries by name in
 * those collections, and GetMainSubset goes through the first. A load-time initializer creates
 * every collection before any caller asks.
 */
#include "front/CatalogRecords.h"

#include "front/NameValuePairs.h"

namespace {

using Info = CArcadeApplicationInformation;
using List = CArcadeApplicationList;
using Manager = CArcadeManagerData;

// Whole numbers of the catalog: unsigned decimal, default 0, no range.
EnumPropertyInfo* Number(const char* name, MemberRef<std::int32_t> member)
{
    return new EnumPropertyInfo(name, member);
}

ArrayPropertyInfo* IdList(const char* name, MemberRef<RawArray> member, const char* elementName)
{
    // Each element of the raw array is an int32, read like Number under elementName. The sizeof
    // argument sets the element size the array steps by.
    return new ArrayPropertyInfo(name, member, EnumPropertyInfo(elementName, HolderValue<std::int32_t>()),
                                 sizeof(std::int32_t));
}

void DeclareApplicationInformation(ClassInfo* record)
{
    // ApplicationID is the only Number here. The other properties, Price and Download Size
    // included, are strings.
    record->AddProperty(new StringPropertyInfo("Game Display Name", Member<&Info::m_GameDisplayName>()));
    record->AddProperty(Number("ApplicationID", Member<&Info::m_ApplicationID>()));
    record->AddProperty(new StringPropertyInfo("Application Description Short", Member<&Info::m_DescriptionShort>()));
    record->AddProperty(new StringPropertyInfo("Application Description Medium", Member<&Info::m_DescriptionMedium>()));
    record->AddProperty(new StringPropertyInfo("Application Description Long", Member<&Info::m_DescriptionLong>()));
    record->AddProperty(new StringPropertyInfo("Bitmap Name", Member<&Info::m_BitmapName>()));
    record->AddProperty(
        new StringPropertyInfo("Developer Logo Bitmap Name", Member<&Info::m_DeveloperLogoBitmapName>()));
    record->AddProperty(new StringPropertyInfo("ESRB Bitmap Name", Member<&Info::m_ESRBBitmapName>()));
    record->AddProperty(new StringPropertyInfo("Developer Information", Member<&Info::m_DeveloperInformation>()));
    record->AddProperty(new StringPropertyInfo("Machine Requirements", Member<&Info::m_MachineRequirements>()));
    record->AddProperty(new StringPropertyInfo("Download Size", Member<&Info::m_DownloadSize>()));
    record->AddProperty(new StringPropertyInfo("Price", Member<&Info::m_Price>()));
}

void DeclareApplicationSubset(ClassInfo* record)
{
    using S = CArcadeApplicationSubset;
    // A subset is a display name plus its ApplicationID list, which ApplicationsOfFilter walks in
    // order.
    record->AddProperty(new StringPropertyInfo("Subset Display Name", Member<&S::m_SubsetDisplayName>()));
    record->AddProperty(IdList("ApplicationID List", Member<&S::m_ApplicationIDList>(), "ApplicationID"));
}

void DeclareApplicationList(ClassInfo* record)
{
    // Subsets are held as object pointers to CArcadeApplicationSubset records, so the element size
    // is that of a pointer, not of a subset.
    record->AddProperty(new ArrayPropertyInfo("Application Subset List", Member<&List::m_List>(),
                                              ObjectPointerPropertyInfo("Application Subset", PointerHolderValue(),
                                                                        CArcadeApplicationSubset::GetStaticClassInfo()),
                                              sizeof(CObject*)));
    // The featured, top and other ids sit beside the subsets in the same list record.
    record->AddProperty(Number("Featured ApplicationID", Member<&List::m_FeaturedApplicationID>()));
    record->AddProperty(IdList("Top ApplicationID List", Member<&List::m_TopApplicationIDList>(), "Top ApplicationID"));
    record->AddProperty(
        IdList("Other ApplicationID List", Member<&List::m_OtherApplicationIDList>(), "Other ApplicationID"));
}

void DeclareManagerData(ClassInfo* record)
{
    // A version number followed by URL strings, each named as an addition to URL Root.
    record->AddProperty(Number("Manager Information Version", Member<&Manager::m_ManagerInformationVersion>()));
    record->AddProperty(new StringPropertyInfo("URL Root", Member<&Manager::m_URLRoot>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Addition", Member<&Manager::m_URLRedirectAddition>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Update Client Addition",
                                               Member<&Manager::m_URLRedirectUpdateClientAddition>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Download Application Addition",
                                               Member<&Manager::m_URLRedirectDownloadApplicationAddition>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Download Featured Application Addition",
                                               Member<&Manager::m_URLRedirectDownloadFeaturedApplicationAddition>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Application Web Site Addition",
                                               Member<&Manager::m_URLRedirectApplicationWebSiteAddition>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Featured Application Web Site Addition",
                                               Member<&Manager::m_URLRedirectFeaturedApplicationWebSiteAddition>()));
    record->AddProperty(new StringPropertyInfo("URL Redirect Arcade Web Site Addition",
                                               Member<&Manager::m_URLRedirectArcadeWebSiteAddition>()));
}

void DeclareAssetVersionInfo(ClassInfo* record)
{
    using V = CAssetVersionInfo;
    // The record that ReadArchiveVersion reads from an archive's version member. Only
    // m_VersionNumber is used there.
    record->AddProperty(Number("Version Number", Member<&V::m_VersionNumber>()));
    record->AddProperty(new StringPropertyInfo("Info String", Member<&V::m_InfoString>()));
}

constexpr const char* kResources = "Resources";

// Built when the library is loaded, so that each is on the roster before the library starts.
[[maybe_unused]] const bool g_collectionsBuilt = [] {
    // Each call creates its function-local static, and the returned references are discarded.
    GetGameInformationFiles();
    GetApplicationListFiles();
    GetManagerInformationFiles();
    GetAssetVersionFiles();
    GetNameValuePairListFiles();
    return true;
}();

}  // namespace

IMPLEMENT_PERSISTENT_CLASS(CArcadeApplicationInformation, CObject, 1.0f, DeclareApplicationInformation)
IMPLEMENT_PERSISTENT_CLASS(CArcadeApplicationSubset, CObject, 1.0f, DeclareApplicationSubset)
IMPLEMENT_PERSISTENT_CLASS(CArcadeApplicationList, CObject, 1.0f, DeclareApplicationList)
IMPLEMENT_PERSISTENT_CLASS(CArcadeManagerData, CObject, 1.0f, DeclareManagerData)
IMPLEMENT_PERSISTENT_CLASS(CAssetVersionInfo, CObject, 0.0f, DeclareAssetVersionInfo)

CArcadeApplicationSubset* CArcadeApplicationList::GetSubset(int i) const
{
    return ObjectListEntry<CArcadeApplicationSubset>(m_List, i);
}

ObjectFileCollection<CArcadeApplicationInformation>& GetGameInformationFiles()
{
    // Made on the first call, which g_collectionsBuilt makes at load time, so every later call
    // returns the same collection.
    static ObjectFileCollection<CArcadeApplicationInformation> files("Game Information Files", kResources,
                                                                     "gameinfo.txt");
    return files;
}

ObjectFileCollection<CArcadeApplicationList>& GetApplicationListFiles()
{
    static ObjectFileCollection<CArcadeApplicationList> files("Application List Files", kResources,
                                                              "applicationlist.txt");
    return files;
}

ObjectFileCollection<CArcadeManagerData>& GetManagerInformationFiles()
{
    static ObjectFileCollection<CArcadeManagerData> files("Tollarine Arcade Manager Information Files", kResources,
                                                          "managerinfo.txt");
    return files;
}

ObjectFileCollection<CAssetVersionInfo>& GetAssetVersionFiles()
{
    static ObjectFileCollection<CAssetVersionInfo> files("Asset Version Files", kResources, "version.txt");
    return files;
}

ObjectFileCollection<CNameValuePairList>& GetNameValuePairListFiles()
{
    static ObjectFileCollection<CNameValuePairList> files("Name Value Pair List Files", kResources, "nameval.txt");
    return files;
}

CArcadeApplicationList* GetMainApplicationList()
{
    auto& files = GetApplicationListFiles();
    // FindRequired looks up the entry named Main. GetOrLoad can yield null, which GetMainSubset
    // checks.
    return files.GetOrLoad(files.FindRequired("Main"));
}

CArcadeApplicationSubset* GetMainSubset(int index)
{
    const CArcadeApplicationList* main = GetMainApplicationList();
    // A missing list gives null for every index.
    return main ? main->GetSubset(index) : nullptr;
}

CArcadeManagerData* GetManagerData()
{
    auto& files = GetManagerInformationFiles();
    // The manager data is the entry named TAManagerData. AddRowWindows checks the result for null
    // before using its URLs.
    return files.GetOrLoad(files.FindRequired("TAManagerData"));
}
