// How level code reaches another controller or script of the scene: through its Instance, with
// one error line naming the caller when the scene does not hold it.
#pragma once
#include <string>
#include <string_view>

#include "log.h"
#include "reflection.h"

namespace levels {

template <class Script> const char* ScriptName() {
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Of<Script>();
    return t ? t->name.c_str() : "a level script";
}

template <class Script> Script* FindScript(std::string_view caller) {
    if (Script* s = Script::Instance()) return s;
    engine::DefaultLog().Error(std::string(caller) + ": the scene has no active " + ScriptName<Script>());
    return nullptr;
}

template <class Script> void CallScript(std::string_view caller, void (Script::*op)()) {
    if (Script* s = FindScript<Script>(caller)) (s->*op)();
}

}  // namespace levels
