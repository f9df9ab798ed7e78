// Kept instances by type, for lookups by type name.
#include "instance.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {
using Kept = std::pair<const TypeInfo*, ComponentRef>;
// A short list with room for every kind the game has: the first controller of a kind found in
// play (a bat's first bite finding the level's) costs that frame no allocation.
std::vector<Kept>& Table() {
    static std::vector<Kept> table = [] {
        std::vector<Kept> t;
        t.reserve(256);
        return t;
    }();
    return table;
}
}  // namespace

ComponentRef KeptInstance(const TypeInfo* type) {
    const auto& table = Table();
    auto it = std::find_if(table.begin(), table.end(), [&](const Kept& k) { return k.first == type; });
    return it == table.end() ? ComponentRef() : it->second;
}

void SetKeptInstance(const TypeInfo* type, Component* c) {
    if (!type) return;
    auto& table = Table();
    auto it = std::find_if(table.begin(), table.end(), [&](const Kept& k) { return k.first == type; });
    if (it != table.end()) it->second = ComponentRef(c);
    else table.emplace_back(type, ComponentRef(c));
}

}  // namespace engine
