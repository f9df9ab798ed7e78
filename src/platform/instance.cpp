// Kept instances by type, for lookups by type name.
#include "instance.h"

#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<const TypeInfo*, ComponentRef>& Table() {
    static std::unordered_map<const TypeInfo*, ComponentRef> table;
    return table;
}
}  // namespace

ComponentRef KeptInstance(const TypeInfo* type) {
    auto it = Table().find(type);
    return it == Table().end() ? ComponentRef() : it->second;
}

void SetKeptInstance(const TypeInfo* type, Component* c) {
    if (!type) return;
    Table()[type] = ComponentRef(c);
}

}  // namespace engine
