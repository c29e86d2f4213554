#include "registry/registry_model.h"

#include "ascii_case.h"

namespace platform::registry {

namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

const Value* Key::FindValue(std::string_view name) const
{
    for (const Value& value : values)
        if (EqualIgnoringCase(value.name, name)) return &value;
    return nullptr;
}

Value* Key::FindValue(std::string_view name)
{
    return const_cast<Value*>(static_cast<const Key*>(this)->FindValue(name));
}

void Key::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    if (Value* existing = FindValue(name)) {
        existing->type = type;
        existing->data = std::move(data);
        existing->system = false;
        return;
    }
    values.push_back(Value{std::string(name), type, std::move(data)});
}

const Store::Node* Store::FindNode(std::string_view path) const
{
    const auto found = nodes_.find(AsciiLowerCopy(path));
    return found == nodes_.end() ? nullptr : &found->second;
}

const Key* Store::FindKey(std::string_view path) const
{
    const Node* node = FindNode(path);
    return node && node->entry != Node::kNoEntry ? &keys_[node->entry] : nullptr;
}

Key* Store::FindKey(std::string_view path) { return const_cast<Key*>(static_cast<const Store*>(this)->FindKey(path)); }

bool Store::KeyExists(std::string_view path) const { return IsRootPath(path) || FindNode(path) != nullptr; }

Store::Node& Store::MakeNodes(const std::string& path)
{
    const std::string lower = AsciiLowerCopy(path);
    auto [made, isNew] = nodes_.try_emplace(lower);
    Node& node = made->second;  // stays where it is while the map grows
    // Upwards, as long as each path is new: a new path is a new child of the one above it.
    for (std::size_t end = path.size(); isNew;) {
        const std::size_t cut = lower.rfind('\\', end - 1);
        if (cut == std::string::npos) break;  // a root
        auto [parent, parentIsNew] = nodes_.try_emplace(lower.substr(0, cut));
        parent->second.children.emplace_back(path, cut + 1, end - cut - 1);
        isNew = parentIsNew;
        end = cut;
    }
    return node;
}

Key& Store::AddKey(std::string_view path)
{
    Node& node = MakeNodes(std::string(path));
    if (node.entry == Node::kNoEntry) {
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
    static const std::vector<std::string> none;
    const Node* node = FindNode(path);
    return node ? node->children : none;
}

std::optional<std::string> JoinKeyPath(std::string_view base, std::string_view subKey)
{
    std::string path(base);
    while (!subKey.empty()) {
        const std::size_t cut = subKey.find('\\');
        std::string_view part = subKey.substr(0, cut);
        subKey = cut == std::string_view::npos ? std::string_view() : subKey.substr(cut + 1);
        if (part.empty()) continue;
        if (part.size() > kMaxKeyNameLength || HasLineBreak(part)) return std::nullopt;
        path += '\\';
        path += part;
    }
    return path;
}

bool IsRootPath(std::string_view path)
{
    return EqualIgnoringCase(path, "HKEY_CURRENT_USER") || EqualIgnoringCase(path, "HKEY_LOCAL_MACHINE");
}

bool IsValidValueName(std::string_view name) { return name.size() <= kMaxValueNameLength && !HasLineBreak(name); }

}  // namespace platform::registry
