/*
 * Builds a table of printable names for key codes 0 to 254, each held in its own fixed buffer, and
 * points GP_KeyNames at it. Every code first gets a blank followed by its own character. The
 * English list, the numpad digits and F1 to F24 then overwrite their entries. The German overload
 * rebuilds the whole table before it overlays the German names, so a switch of language never
 * leaves names from the previous build behind. GP_FreeKeyNames drops the pointers but leaves the
 * buffers filled.
 */
#include "GP_KeyNames.h"

#include <cstdio>
#include <cstring>

#include "GP_Globals.h"
#include "GP_InterfaceHost.h"

namespace {

// A code and the text Name writes into that code's buffer; codes must stay below kNamedCodes to
// index buffers.
struct KeyName {
    int code;
    const char* name;
};

// In the order they are given: where a code is named twice, the later name stays.
constexpr KeyName kKeyNames[] = {
    {0, " NONE"},
    {8, " BACKSPACE"},
    {188, " ,"},
    {190, " ."},
    {191, " /"},
    {192, " `"},
    {189, " -"},
    {187, " ="},
    {220, " \\"},
    {219, " ["},
    {221, " ]"},
    {186, " ;"},
    {222, " '"},
    {12, " CLEAR"},
    {13, " RETURN"},
    {16, " SHIFT"},
    {17, " CTRL"},
    {18, " MENU"},
    {19, " PAUSE"},
    {20, " CAPS LOCK"},
    {21, " KANA"},
    {21, " HANGEUL"},
    {21, " HANGUL"},
    {23, " JUNJA"},
    {24, " FINAL"},
    {25, " HANJA"},
    {25, " KANJI"},
    {27, " ESCAPE"},
    {28, " CONVERT"},
    {29, " NONCONVERT"},
    {30, " ACCEPT"},
    {31, " MODECHANGE"},
    {32, " SPACE"},
    {33, " PAGE UP"},
    {34, " PAGE DOWN"},
    {35, " END"},
    {36, " HOME"},
    {37, " LEFT"},
    {38, " UP"},
    {39, " RIGHT"},
    {40, " DOWN"},
    {41, " SELECT"},
    {42, " PRINT"},
    {43, " EXECUTE"},
    {44, " SNAPSHOT"},
    {45, " INSERT"},
    {46, " DELETE"},
    {47, " HELP"},
    {91, " LEFT WIN"},
    {92, " RIGHT WIN"},
    {93, " APPS"},
    {106, " NUMPAD *"},
    {107, " NUMPAD +"},
    {108, " SEPARATOR"},
    {109, " NUMPAD -"},
    {110, " NUMPAD DEL"},
    {111, " NUMPAD /"},
    {144, " NUM LOCK"},
    {145, " SCROLL LOCK"},
    {160, " LEFT SHIFT"},
    {161, " RIGHT SHIFT"},
    {162, " LEFT CONTROL"},
    {163, " RIGHT CONTROL"},
    {164, " LEFT MENU"},
    {165, " RIGHT MENU"},
};
// The German names, for the keys whose German name differs, written as the German texts write what the fonts
// lack (ue for ü); the other keys keep the names above.
constexpr KeyName kGermanKeyNames[] = {
    {0, " KEINE"},           {8, " RUECKTASTE"},     {13, " EINGABE"},        {16, " UMSCHALT"},
    {17, " STRG"},           {18, " ALT"},           {20, " FESTSTELLTASTE"}, {27, " ESC"},
    {32, " LEERTASTE"},      {33, " BILD AUF"},      {34, " BILD AB"},        {35, " ENDE"},
    {36, " POS1"},           {37, " LINKS"},         {38, " OBEN"},           {39, " RECHTS"},
    {40, " UNTEN"},          {41, " AUSWAHL"},       {42, " DRUCKEN"},        {43, " AUSFUEHREN"},
    {44, " DRUCK"},          {45, " EINFG"},         {46, " ENTF"},           {47, " HILFE"},
    {91, " WIN LINKS"},      {92, " WIN RECHTS"},    {93, " KONTEXTMENUE"},   {106, " NUM *"},
    {107, " NUM +"},         {108, " TRENNZEICHEN"}, {109, " NUM -"},         {110, " NUM ENTF"},
    {111, " NUM /"},         {144, " NUM"},          {145, " ROLLEN"},        {160, " UMSCH. LINKS"},
    {161, " UMSCH. RECHTS"}, {162, " STRG LINKS"},   {163, " STRG RECHTS"},   {164, " ALT LINKS"},
    {165, " ALT GR"},
};
// Codes 96 to 105 are the numpad digits 0 to 9, and codes 112 to 135 are F1 to F24.
constexpr int kFirstNumpadDigit = 96;
constexpr int kFirstFunctionKey = 112;
constexpr int kFunctionKeys = 24;
// Entry 255 of table is never pointed at a buffer, so after the memset in GP_BuildKeyNames it
// stays null.
constexpr int kNamedCodes = 255;  // codes 0 to 254

// One buffer per code. Name overwrites a buffer in place, so a later entry for the same code
// replaces an earlier one: code 21 ends as " HANGUL" and code 25 as " KANJI".
char buffers[kNamedCodes][GP_KeyNameSize];
const char* table[256];

// snprintf keeps at most GP_KeyNameSize - 1 characters and always terminates. A 20-character name
// would keep only its first 15.
void Name(int code, const char* name) { std::snprintf(buffers[code], GP_KeyNameSize, "%s", name); }

}  // namespace

void GP_BuildKeyNames()
{
    // The pointer is set before the table is filled, so GP_KeyNames already points at it while the
    // entries are written.
    GP_KeyNames = table;
    std::memset(table, 0, sizeof table);
    std::memset(buffers, 0, sizeof buffers);
    for (int code = 0; code < kNamedCodes; ++code) {
        buffers[code][0] = ' ';
        // The zeroed buffer supplies the terminator. Code 65 becomes " A", while code 0 would be a
        // lone blank until kKeyNames renames it " NONE".
        buffers[code][1] = static_cast<char>(code);
        table[code] = buffers[code];
    }
    for (const KeyName& key : kKeyNames) Name(key.code, key.name);
    char name[GP_KeyNameSize];
    for (int digit = 0; digit < 10; ++digit) {
        std::snprintf(name, sizeof name, " NUMPAD %c", static_cast<char>('0' + digit));
        Name(kFirstNumpadDigit + digit, name);
    }
    for (int key = 0; key < kFunctionKeys; ++key) {
        std::snprintf(name, sizeof name, " F%d", key + 1);
        Name(kFirstFunctionKey + key, name);
    }
}

// Any language value other than GP_LanguageGerman leaves the English names built by the first
// call.
void GP_BuildKeyNames(std::uint32_t language)
{
    GP_BuildKeyNames();
    if (language != GP_LanguageGerman) return;
    for (const KeyName& key : kGermanKeyNames) Name(key.code, key.name);
    char name[GP_KeyNameSize];
    for (int digit = 0; digit < 10; ++digit) {
        // The German numpad digits read " NUM 0" to " NUM 9". The function keys keep " F1" and
        // onward from the base build.
        std::snprintf(name, sizeof name, " NUM %c", static_cast<char>('0' + digit));
        Name(kFirstNumpadDigit + digit, name);
    }
}

// Only the pointer table is cleared. If GP_KeyNames has been pointed elsewhere, it is left alone.
void GP_FreeKeyNames()
{
    std::memset(table, 0, sizeof table);
    if (GP_KeyNames == table) GP_KeyNames = nullptr;
}
