/*
 * Keeps every key's entry in a deque and finds it through a separate tree of nodes, indexed by the
 * position of the parent node and the lower-cased name, so a lookup costs one hash probe per path
 * component. FindNode walks this tree and MakeNodes extends it, recording each new child's
 * spelling in its parent's list. AddKey gives a node an entry in keys_, and EnsureKey does so for
 * every ancestor as well. Values within a key are found by a case-insensitive scan. JoinKeyPath
 * and IsRootPath check paths against the header's bounds before the store takes them.
 */
#include "registry/registry_model.h"

#include <algorithm>

#include "ascii_case.h"

namespace platform::registry {

namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Hands take each "\"-separated name of path, from the root down, for as long as it answers true.
template <typename Take>
void ForEachName(std::string_view path, Take take)
{
    for (;;) {
        const std::size_t cut = path.find('\\');
        // Stops after the last name, when cut is npos, or as soon as take answers false. For
        // "A\B", take sees "A" and then "B". An empty path still hands out one empty name.
        if (!take(path.substr(0, cut)) || cut == std::string_view::npos) return;
        path.remove_prefix(cut + 1);
    }
}

}  // namespace

const Value* Key::FindValue(std::string_view name) const
{
    for (const Value& value : values)
        if (EqualIgnoringCase(value.name, name)) return &value;
    return nullptr;
}

Value* Key::FindValue(std::string_view name)
{
    // Reuses the const lookup. The cast only removes the const that the call itself added.
    return const_cast<Value*>(static_cast<const Key*>(this)->FindValue(name));
}

void Key::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    if (Value* existing = FindValue(name)) {
        existing->type = type;
        existing->data = std::move(data);
        // Overwriting a value that was answered for the system makes it the file's own, so
        // FormatRegistryText writes it from then on.
        existing->system = false;
        return;
    }
    values.push_back(Value{std::string(name), type, std::move(data)});
}

std::size_t Store::NodeNameHash::operator()(const NodeName& name) const
{
    // The parent's position is multiplied by a large odd constant before mixing, so the same name
    // under different parents hashes apart.
    return std::hash<std::string>()(name.lowerName) ^ std::hash<std::size_t>()(name.parent) * 0x9E3779B97F4A7C15u;
}

const Store::Node* Store::FindNode(std::string_view path) const
{
    // Starting at kNone makes the first name be looked up as a root, whose parent is kNone.
    std::size_t at = kNone;
    bool found = true;
    ForEachName(path, [&](std::string_view own) {
        const auto node = index_.find(NodeName{at, AsciiLowerCopy(own)});
        found = node != index_.end();
        if (found) at = node->second;
        return found;
    });
    // found stays true only if every name matched. A node found here may still have no entry.
    return found ? &nodes_[at] : nullptr;
}

const Key* Store::FindKey(std::string_view path) const
{
    const Node* node = FindNode(path);
    // A node without an entry is a key that exists only because one below it does. FindKey answers
    // null for it, while KeyExists answers true.
    return node && node->entry != kNone ? &keys_[node->entry] : nullptr;
}

Key* Store::FindKey(std::string_view path) { return const_cast<Key*>(static_cast<const Store*>(this)->FindKey(path)); }

bool Store::KeyExists(std::string_view path) const { return IsRootPath(path) || FindNode(path) != nullptr; }

std::size_t Store::MakeNodes(std::string_view path)
{
    std::size_t at = kNone;
    ForEachName(path, [&](std::string_view own) {
        // nodes_.size() is the position the node will take. When the name is new, the emplace_back
        // below lands exactly there, and adding the child to the parent first does not change that
        // size.
        const auto [node, isNew] = index_.try_emplace(NodeName{at, AsciiLowerCopy(own)}, nodes_.size());
        if (isNew) {
            // A new path is a new child of the one above it.
            if (at != kNone) nodes_[at].children.emplace_back(own);
            nodes_.emplace_back();
        }
        at = node->second;
        return true;
    });
    return at;
}

Key& Store::AddKey(std::string_view path)
{
    Node& node = nodes_[MakeNodes(path)];
    // An existing entry keeps its first path spelling and its system flag. Callers set system
    // themselves.
    if (node.entry == kNone) {
        node.entry = keys_.size();
        keys_.push_back(Key{std::string(path), {}});
    }
    return keys_[node.entry];
}

Key& Store::EnsureKey(std::string_view path)
{
    // Every ancestor below the root first, so the file lists keys from the top down.
    for (std::size_t cut = path.find('\\'); cut != std::string_view::npos; cut = path.find('\\', cut + 1)) {
        const std::string_view ancestor = path.substr(0, cut);
        if (!IsRootPath(ancestor)) AddKey(ancestor).system = false;
    }
    Key& key = AddKey(path);
    key.system = false;
    return key;
}

const std::vector<std::string>& Store::ChildNames(std::string_view path) const
{
    // An empty vector that outlives the call, so a reference can be answered for a path with no
    // node.
    static const std::vector<std::string> none;
    const Node* node = FindNode(path);
    return node ? node->children : none;
}

std::optional<std::string> JoinKeyPath(std::string_view base, std::string_view subKey)
{
    std::string path(base);
    // depth starts at base's separator count, that is its components below the root. For base
    // "HKEY_CURRENT_USER\Software" (depth 1) and subKey "A\\B\", the empty parts are skipped,
    // depth ends at 3 and the path is "...\Software\A\B".
    std::size_t depth = static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
    bool fits = true;
    ForEachName(subKey, [&](std::string_view part) {
        if (part.empty()) return true;
        // ++depth runs only when the earlier checks pass. Once fits is false, take answers false
        // and the walk stops.
        fits = part.size() <= kMaxKeyNameLength && !HasLineBreak(part) && ++depth <= kMaxKeyDepth &&
               path.size() + 1 + part.size() <= kMaxKeyPathLength;
        if (fits) path.append(1, '\\').append(part);
        return fits;
    });
    if (!fits) return std::nullopt;
    return path;
}

bool IsRootPath(std::string_view path)
{
    // Only these two roots are accepted, matched without regard to case.
    return EqualIgnoringCase(path, "HKEY_CURRENT_USER") || EqualIgnoringCase(path, "HKEY_LOCAL_MACHINE");
}

// The empty name, the key's default value, passes.
bool IsValidValueName(std::string_view name) { return name.size() <= kMaxValueNameLength && !HasLineBreak(name); }

}  // namespace platform::registry
