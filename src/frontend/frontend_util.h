// Index checks shared by the menu controllers: a bad index costs one error line instead of a crash.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game_object.h"
#include "handles.h"
#include "log.h"

namespace frontend {

// True when index addresses an entry of list; otherwise logs one error line.
template <class T>
bool InRange(const std::vector<T>& list, int index, std::string_view owner, std::string_view what) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return true;
    engine::DefaultLog().Error(std::string(owner) + ": " + std::string(what) + " index " + std::to_string(index) +
                               " is outside 0.." + std::to_string(static_cast<long long>(list.size()) - 1));
    return false;
}

}  // namespace frontend
