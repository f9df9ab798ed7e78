// The walk over objects and their components that the frame's passes, a scene's start, activation
// and the app's pause share: one place that decides which objects a hook reaches.
#pragma once
#include <cstddef>

#include "game_object.h"

namespace engine {

// Whether objects appended to the list by a hook during the walk are walked too.
enum class Joining {
    NextWalk,  // no: they join the next walk (the per-frame and physics passes)
    ThisWalk,  // yes: creation and first-frame steps reach objects a hook made
};

// Calls step(component) for every component of the objects in list[first..], in list order, skipping
// destroyed objects and objects that are off in the tree. The object is checked again before each of
// its components, because a hook may switch its own object off. A component lives until its object
// is freed at the end of the frame, so the reference stays good while its hook runs; the list is
// indexed afresh each time, so a hook may append to it.
template <class List, class Step>
void ForEachLiveComponent(const List& list, Step&& step, Joining joining = Joining::NextWalk, size_t first = 0) {
    const size_t endAtStart = list.size();
    for (size_t i = first; i < (joining == Joining::ThisWalk ? list.size() : endAtStart); ++i) {
        GameObject& o = *list[i];
        if (o.destroyed() || !o.IsOnInTree()) continue;
        for (size_t k = 0; k < o.components().size() && o.IsOnInTree(); ++k) step(*o.components()[k]);
    }
}

// Calls step(component) for every component of every object in the list, whatever its state: for
// objects switched off or destroyed, whose components hear of it.
template <class List, class Step>
void ForEachComponent(const List& list, Step&& step) {
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject& o = *list[i];
        for (size_t k = 0; k < o.components().size(); ++k) step(*o.components()[k]);
    }
}

}  // namespace engine
