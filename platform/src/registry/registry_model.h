// The registry in memory: keys by full path ("HKEY_CURRENT_USER\Software\..."), each with its values in the
// order they were first written. Paths and names are matched without regard to case. Keys are found through a tree
// of their names, each name held once however deep it lies, so that reading a store takes time and memory in
// proportion to its size.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win32_base.h"

namespace platform::registry {

// Bounds of what the store accepts, from the program or from the file.
constexpr std::size_t kMaxKeyNameLength = 255;    // one component of a key path
constexpr std::size_t kMaxKeyDepth = 512;         // components of a key path below its root
constexpr std::size_t kMaxKeyPathLength = 32767;  // characters of a whole key path, its root included
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr std::size_t kMaxValueDataSize = 1u << 20;   // 1 MiB
constexpr std::size_t kMaxStoreFileSize = 16u << 20;  // 16 MiB

struct Value {
    std::string name;  // "" is the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
    bool system = false;  // answered for the system (registry_system_values.h), never written
};

struct Key {
    std::string path;
    std::vector<Value> values;
    // Not the file's own: made to hold the system's values, or one of the installer's keys. Written only once it
    // holds a value of its own, or a key is made below it.
    bool system = false;

    Value* FindValue(std::string_view name);
    const Value* FindValue(std::string_view name) const;
    // The value with that name, replaced, or added at the end; a value set here is the store's own.
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
};

class Store {
public:
    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    // A key exists when it has its own entry or some key below it does; the roots always exist.
    bool KeyExists(std::string_view path) const;
    // The key's entry, made (with entries for every missing key between it and its root) when missing; these
    // entries are the store's own.
    Key& EnsureKey(std::string_view path);
    // The key's entry, made when missing, without entries for the keys above it (a file need not list them).
    Key& AddKey(std::string_view path);
    // The names of the keys one level below path, each once, in the order they first appear.
    const std::vector<std::string>& ChildNames(std::string_view path) const;
    // Every entry, in the order the keys were made.
    const std::deque<Key>& Keys() const { return keys_; }
    // Room for about this many keys, so that the index is not rebuilt as it grows.
    void Reserve(std::size_t keys)
    {
        nodes_.reserve(keys);
        index_.reserve(keys);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // A path that has an entry, or an entry below it.
    struct Node {
        std::size_t entry = kNone;          // its position in keys_
        std::vector<std::string> children;  // as ChildNames answers them
    };
    // Where a node is found: the node above it (kNone for a root) and its own name in lower case.
    struct NodeName {
        std::size_t parent = kNone;
        std::string lowerName;
        bool operator==(const NodeName&) const = default;
    };
    struct NodeNameHash {
        std::size_t operator()(const NodeName& name) const;
    };
    const Node* FindNode(std::string_view path) const;
    // Makes the node of the path and of every path above it that lacks one; answers its position in nodes_.
    std::size_t MakeNodes(std::string_view path);

    std::deque<Key> keys_;  // a deque, so that entries stay where they are as it grows
    std::vector<Node> nodes_;
    std::unordered_map<NodeName, std::size_t, NodeNameHash> index_;  // positions in nodes_
};

// base (a key path the store holds) joined with the components of subKey ("\"-separated; empty components, as from
// a leading, trailing or doubled "\", are dropped). Nothing when a component is too long or holds a line break, or
// when the path would be deeper or longer than a key path may be.
std::optional<std::string> JoinKeyPath(std::string_view base, std::string_view subKey);

bool IsRootPath(std::string_view path);

// A value name the store can keep: not too long, no line break.
bool IsValidValueName(std::string_view name);

}  // namespace platform::registry
