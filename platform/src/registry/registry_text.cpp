/*
 * Reads and writes the registry text form of a store. ParseRegistryText takes logical lines from
 * LineReader and checks the header. It turns "[key]" lines into entries through AddKey and value
 * lines into Values through ParseValueLine and ParseData. Each line it cannot take is recorded in
 * problems and reading carries on. FormatRegistryText writes the header and then each key in
 * creation order with its values, leaving out what is marked system. It picks quoted text, dword
 * or hex form for each value, and the parsing side reads each of these forms.
 */
#include "registry/registry_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "ascii_case.h"
#include "platform/win32_registry.h"

namespace platform::registry {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // All-blank text returns empty here, so find_last_not_of below always finds a character.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Hands out the file's logical lines: carriage returns dropped, a line ending in "\" joined with the next.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text)
    {
        // A leading UTF-8 byte order mark is skipped.
        if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
    }

    bool Next(std::string& line, std::size_t& number)
    {
        if (rest_.empty()) return false;
        line.clear();
        // The number is that of the logical line's first physical line, so a problem names where
        // the line starts.
        number = next_;
        for (bool joined = false; !rest_.empty(); joined = true) {
            std::string_view physical = TakePhysicalLine();
            // Continuation lines lose their leading blanks. min turns npos, for an all-blank line,
            // into an empty remainder.
            if (joined) physical = physical.substr(std::min(physical.size(), physical.find_first_not_of(kBlanks)));
            const std::size_t end = physical.find_last_not_of(kBlanks);
            // A line whose last non-blank character is "\" is joined with the next, with the "\"
            // and the blanks after it dropped: "hex:01,\" followed by "  02" gives "hex:01,02".
            if (end == std::string_view::npos || physical[end] != '\\') {
                line += physical;
                break;
            }
            line += physical.substr(0, end);
        }
        return true;
    }

private:
    std::string_view TakePhysicalLine()
    {
        const std::size_t cut = rest_.find('\n');
        std::string_view physical = rest_.substr(0, cut);
        // With no newline left this was the last line, and rest_ becomes empty.
        rest_ = cut == std::string_view::npos ? std::string_view() : rest_.substr(cut + 1);
        ++next_;
        // A CRLF ending loses its carriage return.
        if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
        return physical;
    }

    std::string_view rest_;
    std::size_t next_ = 1;
};

// A quoted text at the start of in ("\" escapes the next character); in moves past the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& in)
{
    if (in.empty() || in.front() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < in.size(); ++i) {
        if (in[i] == '"') {
            in.remove_prefix(i + 1);
            return text;
        }
        // "\" takes the next character literally, so "a\"b" yields a"b. A "\" that is the final
        // character is kept, and the loop then ends without a closing quote.
        if (in[i] == '\\' && i + 1 < in.size()) ++i;
        text += in[i];
    }
    return std::nullopt;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<DWORD> ParseHexNumber(std::string_view text, std::size_t maxDigits)
{
    // The digit bound keeps the value within a DWORD: 8 digits for a number and 2 for a byte.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    DWORD number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        number = number << 4 | static_cast<DWORD>(digit);
    }
    return number;
}

std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view text)
{
    std::vector<BYTE> bytes;
    text = Trim(text);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::optional<DWORD> byte = ParseHexNumber(Trim(text.substr(0, comma)), 2);
        // The size check comes before the push, capping data at kMaxValueDataSize bytes. An empty
        // element, as in "01,,02", fails, while a trailing comma ends the loop and is accepted.
        if (!byte || bytes.size() == kMaxValueDataSize) return std::nullopt;
        bytes.push_back(static_cast<BYTE>(*byte));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return bytes;
}

// A quoted text: REG_SZ with its terminator.
std::optional<Value> ParseStringData(std::string_view data, std::string& why)
{
    std::optional<std::string> text = TakeQuoted(data);
    // Anything but blanks after the closing quote rejects the line.
    if (!text || !Trim(data).empty()) {
        why = "unterminated or trailing text";
        return std::nullopt;
    }
    Value value;
    value.type = REG_SZ;
    value.data.assign(text->begin(), text->end());
    value.data.push_back(0);
    return value;
}

// The digits after "dword:": REG_DWORD, little-endian.
std::optional<Value> ParseDwordData(std::string_view digits, std::string& why)
{
    const std::optional<DWORD> number = ParseHexNumber(Trim(digits), 8);
    if (!number) {
        why = "bad dword";
        return std::nullopt;
    }
    Value value;
    value.type = REG_DWORD;
    // Least significant byte first: 0x12345678 becomes 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<BYTE>(*number >> shift));
    return value;
}

// What follows "hex": an optional "(type)", then ":" and the bytes; REG_BINARY when no type is given.
std::optional<Value> ParseHexData(std::string_view data, std::string& why)
{
    Value value;
    value.type = REG_BINARY;
    if (data.starts_with('(')) {
        const std::size_t close = data.find(')');
        const std::optional<DWORD> type =
            close == std::string_view::npos ? std::nullopt : ParseHexNumber(data.substr(1, close - 1), 8);
        if (!type) {
            why = "bad type";
            return std::nullopt;
        }
        value.type = *type;
        data.remove_prefix(close + 1);
    }
    // A missing ":" fails, while "hex:" with nothing after it gives empty data.
    std::optional<std::vector<BYTE>> bytes = data.starts_with(':') ? ParseHexBytes(data.substr(1)) : std::nullopt;
    if (!bytes) {
        why = "bad hex bytes";
        return std::nullopt;
    }
    value.data = std::move(*bytes);
    return value;
}

// The data part of a value line (after "="), or a reason it cannot be taken.
std::optional<Value> ParseData(std::string_view data, std::string& why)
{
    constexpr std::string_view kDwordPrefix = "dword:";
    constexpr std::string_view kHexPrefix = "hex";
    std::optional<Value> value;
    // The quote must match exactly, while the dword and hex prefixes match in any case. "dword" is
    // tried before "hex".
    if (data.starts_with('"'))
        value = ParseStringData(data, why);
    else if (StartsWithIgnoringCase(data, kDwordPrefix))
        value = ParseDwordData(data.substr(kDwordPrefix.size()), why);
    else if (StartsWithIgnoringCase(data, kHexPrefix))
        value = ParseHexData(data.substr(kHexPrefix.size()), why);
    else
        why = "unknown kind of data";
    // A dword is always 4 bytes and hex bytes are already capped, so this mainly catches long
    // quoted text.
    if (value && value->data.size() > kMaxValueDataSize) {
        why = "data too long";
        return std::nullopt;
    }
    return value;
}

std::optional<Value> ParseValueLine(std::string_view line, std::string& why)
{
    std::string name;
    // "@" names the default value, whose name stays empty.
    if (line.starts_with('@')) {
        line.remove_prefix(1);
    } else {
        std::optional<std::string> quoted = TakeQuoted(line);
        if (!quoted || !IsValidValueName(*quoted)) {
            why = "bad value name";
            return std::nullopt;
        }
        name = std::move(*quoted);
    }
    line = Trim(line);
    if (!line.starts_with('=')) {
        why = "no \"=\" after the value name";
        return std::nullopt;
    }
    std::optional<Value> value = ParseData(Trim(line.substr(1)), why);
    if (value) value->name = std::move(name);
    return value;
}

// The normalised key path of a section line's inside, or a reason it cannot be taken.
std::optional<std::string> ParseKeyPath(std::string_view inside, std::string& why)
{
    // "[-key]" lines are reported, and nothing is removed.
    if (inside.starts_with('-')) {
        why = "key deletions are not taken";
        return std::nullopt;
    }
    const std::string_view root = inside.substr(0, inside.find('\\'));
    const std::string_view rest = inside.substr(root.size());
    std::optional<std::string> path;
    // The root need only begin with "HKEY_" and be short enough. JoinKeyPath drops empty
    // components, so "[HKEY_CURRENT_USER\\A\]" becomes "HKEY_CURRENT_USER\A".
    if (StartsWithIgnoringCase(root, "HKEY_") && root.size() <= kMaxKeyNameLength) path = JoinKeyPath(root, rest);
    if (!path) why = "bad key path";
    return path;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        // Escapes exactly the two characters that TakeQuoted treats specially, so text
        // round-trips.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// A REG_SZ that ends in its only zero and holds no line break is written as a quoted text.
bool IsPlainText(const Value& value)
{
    // A string with an inner zero or a line break would not survive the quoted form, since a line
    // break splits the line. Such a string is written as hex with its type in parentheses.
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0) return false;
    for (std::size_t i = 0; i + 1 < value.data.size(); ++i)
        if (value.data[i] == 0 || value.data[i] == '\r' || value.data[i] == '\n') return false;
    return true;
}

void AppendHexByte(std::string& out, BYTE byte)
{
    constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

void AppendData(std::string& out, const Value& value)
{
    char piece[32];
    if (IsPlainText(value)) {
        // The terminator is left out here, and ParseStringData adds it back.
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
        return;
    }
    // A REG_DWORD of any other size goes to the hex form, so its bytes are kept as they are.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        // The top byte is widened to DWORD before the shift, so shifting by 24 stays unsigned.
        const DWORD number =
            value.data[0] | value.data[1] << 8 | value.data[2] << 16 | static_cast<DWORD>(value.data[3]) << 24;
        std::snprintf(piece, sizeof piece, "dword:%08x", number);
        out += piece;
        return;
    }
    out += "hex";
    // REG_BINARY omits the type, matching ParseHexData's default.
    if (value.type != REG_BINARY) {
        std::snprintf(piece, sizeof piece, "(%x)", static_cast<unsigned>(value.type));
        out += piece;
    }
    out += ':';
    // Bytes 01 and ff give "hex:01,ff", all on one line without continuations.
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        if (i) out += ',';
        AppendHexByte(out, value.data[i]);
    }
}

// The path of a "[key]" line; nullopt, with the reason in why, when the line is not one.
std::optional<std::string> ParseKeyLine(std::string_view content, std::string& why)
{
    const std::size_t close = content.rfind(']');
    // The "]" must be the last character; rfind lets an earlier "]" sit inside the path.
    if (close == std::string_view::npos || close + 1 != content.size()) {
        why = "unclosed key";
        return std::nullopt;
    }
    return ParseKeyPath(content.substr(1, close - 1), why);
}

// Where the values of keys with many of them are, by key and name in lower case.
using ValueIndex = std::unordered_map<const Key*, std::unordered_map<std::string, std::size_t>>;
// A key's values are looked through while it has fewer than this, and found through the index from then on.
constexpr std::size_t kValuesLookedThrough = 16;

// A value read from the file: one named again replaces the one before and keeps its first spelling. A key of many
// values is read in time in proportion to its size.
void TakeValue(Key& key, Value value, ValueIndex& index)
{
    Value* earlier = nullptr;
    // A small key is scanned directly, and the index is built only once the key grows.
    if (key.values.size() < kValuesLookedThrough) {
        earlier = key.FindValue(value.name);
    } else {
        std::unordered_map<std::string, std::size_t>& positions = index[&key];
        // Catches the index up with values appended since its last use. Values of one key never
        // repeat a name, so the map's size equals the number of values it already covers.
        for (std::size_t i = positions.size(); i < key.values.size(); ++i)
            positions.try_emplace(AsciiLowerCopy(key.values[i].name), i);
        // Claims the next position for the new value before it is pushed; a name already there
        // yields the earlier value instead.
        const auto [position, isNew] = positions.try_emplace(AsciiLowerCopy(value.name), key.values.size());
        if (!isNew) earlier = &key.values[position->second];
    }
    if (!earlier) {
        key.values.push_back(std::move(value));
        return;
    }
    earlier->type = value.type;
    // The replaced value keeps its first spelling and position.
    earlier->data = std::move(value.data);
}

// A line that could not be taken: counted, and named while few are.
void NoteProblem(ParsedStore& parsed, std::size_t number, std::string_view why)
{
    ++parsed.problemLines;
    // Only the first kProblemsNamed lines are described; the others are counted.
    if (parsed.problems.size() < kProblemsNamed)
        parsed.problems.push_back("line " + std::to_string(number) + ": " + std::string(why));
}

}  // namespace

std::size_t CountKeyLines(std::string_view text)
{
    std::size_t count = 0;
    while (!text.empty()) {
        const std::size_t cut = text.find('\n');
        const std::string_view line = text.substr(0, cut);
        const std::size_t first = line.find_first_not_of(kBlanks);
        // An estimate for Reserve: continued or invalid key lines are counted as well.
        if (first != std::string_view::npos && StartsWithIgnoringCase(line.substr(first), "[HKEY_")) ++count;
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    }
    return count;
}

ParsedStore ParseRegistryText(std::string_view text)
{
    ParsedStore parsed;
    // Reserving up front keeps the node index from being rehashed as keys are added.
    parsed.store.Reserve(CountKeyLines(text));
    Key* current = nullptr;  // the key whose values follow
    ValueIndex valueIndex;
    bool headerSeen = false;
    std::string line;
    std::size_t number = 0;
    LineReader reader(text);
    while (reader.Next(line, number)) {
        const std::string_view content = Trim(line);
        // Blank and comment lines are skipped before the header check, so comments may precede the
        // header.
        if (content.empty() || content.starts_with(';')) continue;
        const bool first = !headerSeen;
        headerSeen = true;
        if (first && content == kHeader) continue;
        // A missing header is noted once, and that first line is still parsed as content.
        if (first) NoteProblem(parsed, number, "no registry file header");

        std::string why;
        if (content.starts_with('[')) {
            std::optional<std::string> path = ParseKeyLine(content, why);
            // A bad key line clears current, so the values under it are reported instead of
            // landing in the key before.
            current = path ? &parsed.store.AddKey(*path) : nullptr;
        } else if (!current) {
            why = "no key before this value";
        } else if (std::optional<Value> value = ParseValueLine(content, why)) {
            TakeValue(*current, std::move(*value), valueIndex);
        }
        // An empty why means the line was taken.
        if (!why.empty()) NoteProblem(parsed, number, why);
    }
    return parsed;
}

std::string FormatRegistryText(const Store& store)
{
    std::string text(kHeader);
    text += '\n';
    for (const Key& key : store.Keys()) {
        const bool ownValue =
            std::any_of(key.values.begin(), key.values.end(), [](const Value& v) { return !v.system; });
        // A key made only for the system or the installer is left out until it holds a value of
        // its own. A key of the file's own is written even when all its values are the system's.
        if (key.system && !ownValue) continue;
        // A blank line goes before each key section.
        text += "\n[";
        text += key.path;
        text += "]\n";
        for (const Value& value : key.values) {
            if (value.system) continue;
            if (value.name.empty())
                text += '@';
            else
                AppendQuoted(text, value.name);
            text += '=';
            AppendData(text, value);
            text += '\n';
        }
    }
    return text;
}

}  // namespace platform::registry
