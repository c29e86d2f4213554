// The main frame's settings under HKEY_CURRENT_USER "Software\Morvadel\Velmorine\", and the interface language.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GP_Exception.h"
#include "GP_GameMainFrame.h"
#include "GP_Globals.h"
#include "GP_Log.h"
#include "platform/win32_version.h"

namespace {

struct KeySetting {
    const char* name;
    std::uint16_t fallback;
};
constexpr KeySetting kKeySettings[] = {{"KeyLeft", 37}, {"KeyRight", 39}, {"KeyFire1", 32}, {"KeyFire2", 38}};

struct FlagSetting {
    const char* name;
    std::uint8_t* value;
};
const FlagSetting kFlagSettings[] = {
    {"Shadows Enable", &GlobalShadowEnabled},
    {"Music Enable", &GlobalMusicEnabled},
    {"Sound Enable", &GlobalSoundEnabled},
};

constexpr const char* kSlotSelected = "Slot Selected";
constexpr const char* kLanguage = "Language";

struct LanguageText {
    const char* text;
    std::uint32_t language;
};
// Read as stored, exactly; "40c" is read too but never written.
constexpr LanguageText kLanguageTexts[] = {
    {"419", GP_LanguageRussian}, {"409", GP_LanguageEnglish}, {"40C", GP_LanguageFrench},
    {"40c", GP_LanguageFrench},  {"407", GP_LanguageGerman},
};

// A value missing from the key (or of another size) takes its default; the settings of the first run also
// set FirstRun.
template <typename Value, typename Query>
void ReadOr(CGP_Registry& key, Query query, const char* name, Value& target, Value fallback, bool marksFirstRun)
{
    Value value{};
    if ((key.*query)(name, value)) {
        target = value;
        return;
    }
    target = fallback;
    if (marksFirstRun) FirstRun = 1;
}

std::uint32_t SystemLanguage()
{
    char folder[2048] = {};
    GetSystemDirectoryA(folder, sizeof folder);
    const std::string library = std::string(folder) + "\\kernel32.dll";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(library.c_str(), &ignored);
    if (size == 0) return GP_LanguageEnglish;
    std::vector<BYTE> block(size + 1);
    void* translation = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(library.c_str(), 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4)
        return GP_LanguageEnglish;
    WORD language = 0;
    std::memcpy(&language, translation, sizeof language);
    return language;
}

const char* LanguageTextOf(std::uint32_t language)
{
    switch (language) {
    case GP_LanguageGerman: return "407";
    case GP_LanguageFrench: return "40C";
    case GP_LanguageRussian: return "419";
    default: return "409";
    }
}

enum class SettingForm {
    Byte,
    Word,
    Dword,
    Text
};

// One setting as it is stored: its name, its form, and its bytes (the number's, little-endian, or the text's).
struct StoredSetting {
    const char* name;
    SettingForm form;
    std::string bytes;
};

StoredSetting Number(const char* name, SettingForm form, std::uint32_t value)
{
    const std::size_t size = form == SettingForm::Byte ? 1 : form == SettingForm::Word ? 2 : 4;
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    return {name, form, bytes};
}

// The settings in the order and forms in which they are written. "Slot Selected" is the highest selected slot,
// which is what writing each selected slot in rising order leaves; none when no slot is selected.
std::vector<StoredSetting> CurrentSettings(const GP_GameKeys& keys)
{
    std::vector<StoredSetting> settings;
    for (int i = 0; i < GP_GameKeys::SettingCount; ++i)
        settings.push_back(Number(kKeySettings[i].name, SettingForm::Word, keys.codes[i]));
    for (const FlagSetting& flag : kFlagSettings) settings.push_back(Number(flag.name, SettingForm::Byte, *flag.value));
    settings.push_back(Number("Sound Volume", SettingForm::Dword, static_cast<std::uint32_t>(GP_EffectsVolume)));
    settings.push_back(Number("Music Volume", SettingForm::Dword, static_cast<std::uint32_t>(MusicVolume)));
    settings.push_back(Number("PutResults", SettingForm::Byte, PutResults));
    for (std::uint32_t slot = GP_PlayerSlots; slot-- > 0;)
        if (SlotSelected[slot] == 1) {
            settings.push_back(Number(kSlotSelected, SettingForm::Dword, slot));
            break;
        }
    settings.push_back({kLanguage, SettingForm::Text, LanguageTextOf(InterfaceLanguage)});
    return settings;
}

// Whether the store holds the setting in a form the game writes (the right type and size, a player slot, one of
// the four language texts), whatever its value.
bool StoreHoldsWrittenForm(CGP_Registry& key, const StoredSetting& setting)
{
    if (setting.form == SettingForm::Text) {
        std::unique_ptr<char[]> text;
        if (!key.QueryString(setting.name, text)) return false;
        for (std::uint32_t language : {GP_LanguageRussian, GP_LanguageEnglish, GP_LanguageFrench, GP_LanguageGerman})
            if (std::strcmp(text.get(), LanguageTextOf(language)) == 0) return true;
        return false;
    }
    DWORD type = 0;
    DWORD size = 0;
    if (!key.QueryForm(setting.name, type, size) || type != REG_BINARY || size != setting.bytes.size()) return false;
    std::uint32_t slot = 0;
    return std::strcmp(setting.name, kSlotSelected) != 0 ||
           (key.QueryDword(kSlotSelected, slot) && slot < GP_PlayerSlots);
}

bool Store(CGP_Registry& key, const StoredSetting& setting)
{
    std::uint32_t value = 0;
    std::memcpy(&value, setting.bytes.data(), std::min(setting.bytes.size(), sizeof value));
    switch (setting.form) {
    case SettingForm::Byte: return key.SetByte(setting.name, static_cast<std::uint8_t>(value));
    case SettingForm::Word: return key.SetWord(setting.name, static_cast<std::uint16_t>(value));
    case SettingForm::Dword: return key.SetDword(setting.name, value);
    case SettingForm::Text: return key.SetString(setting.name, setting.bytes.c_str());
    }
    return false;
}

}  // namespace

void CGP_GameMainFrame::ReadSettings()
{
    FirstRun = 0;
    CGP_Registry& key = *settingsKey;
    for (int i = 0; i < GP_GameKeys::SettingCount; ++i)
        ReadOr(key, &CGP_Registry::QueryWord, kKeySettings[i].name, GameKeys.codes[i], kKeySettings[i].fallback, false);
    for (const FlagSetting& flag : kFlagSettings)
        ReadOr(key, &CGP_Registry::QueryByte, flag.name, *flag.value, std::uint8_t{1}, true);
    std::uint32_t volume = 0;
    ReadOr(key, &CGP_Registry::QueryDword, "Sound Volume", volume, static_cast<std::uint32_t>(-1000), true);
    GP_EffectsVolume = static_cast<std::int32_t>(volume);
    ReadOr(key, &CGP_Registry::QueryDword, "Music Volume", volume, std::uint32_t{0}, true);
    MusicVolume = static_cast<std::int32_t>(volume);
    ReadOr(key, &CGP_Registry::QueryByte, "PutResults", PutResults, std::uint8_t{1}, true);
    ReadSlotSelected();
    std::unique_ptr<char[]> text;
    if (!key.QueryString(kLanguage, text)) {
        InterfaceLanguage = 0;
        return;
    }
    for (const LanguageText& entry : kLanguageTexts)
        if (std::strcmp(text.get(), entry.text) == 0) InterfaceLanguage = entry.language;
}

// The stored slot indexes the selection; one past the ten slots would reach outside it, so it selects slot 0.
void CGP_GameMainFrame::ReadSlotSelected()
{
    std::uint32_t slot = 0;
    if (!settingsKey->QueryDword(kSlotSelected, slot)) slot = 0;
    if (slot >= GP_PlayerSlots) {
        std::unique_ptr<char[]> line(FormatNew("Slot Selected = %u is no player slot; slot 0 is selected\n", slot));
        GP_LogWrite(line.get());
        slot = 0;
    }
    std::memset(SlotSelected, 0, sizeof SlotSelected);
    SlotSelected[slot] = 1;
}

std::map<std::string, std::string> CGP_GameMainFrame::SettingsInStoredForm() const
{
    std::map<std::string, std::string> settings;
    for (StoredSetting& setting : CurrentSettings(GameKeys)) settings[setting.name] = std::move(setting.bytes);
    return settings;
}

// Only what changed in this run is written, so that a value another program stored meanwhile (the language the
// chooser set while the game ran) stays; a setting the store lacks, or holds in a form the game does not write,
// is written too. Every setting is looked at before the first is written.
void CGP_GameMainFrame::WriteSettings()
{
    CGP_Registry& key = *settingsKey;
    std::vector<StoredSetting> due;
    for (StoredSetting& setting : CurrentSettings(GameKeys)) {
        const auto atStart = settingsAtStart.find(setting.name);
        const bool changed = atStart == settingsAtStart.end() || atStart->second != setting.bytes;
        if (changed || !StoreHoldsWrittenForm(key, setting)) due.push_back(std::move(setting));
    }
    std::string notSaved;
    for (const StoredSetting& setting : due)
        if (!Store(key, setting)) notSaved += (notSaved.empty() ? "\"" : ", \"") + std::string(setting.name) + "\"";
    if (!notSaved.empty())
        GP_LogNotice("The settings " + notSaved + " could not be saved in the registry store; it keeps what it held.");
}

void CGP_GameMainFrame::ResolveLanguage()
{
    if (InterfaceLanguage == 0) InterfaceLanguage = SystemLanguage();
    switch (InterfaceLanguage) {
    case GP_LanguageRussian:
    case GP_LanguageEnglish:
    case GP_LanguageFrench:
    case GP_LanguageGerman: return;
    default: InterfaceLanguage = GP_LanguageEnglish;
    }
}
