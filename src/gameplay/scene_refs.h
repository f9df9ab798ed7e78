// Small helpers for scene references a controller expects the scene to fill: a missing one costs
// one error line naming the controller and the field, and the caller carries on.
#pragma once
#include <string>
#include <string_view>

#include "game_object.h"
#include "handles.h"
#include "log.h"
#include "widgets.h"

namespace gameplay {

inline void ReportMissing(std::string_view owner, std::string_view field) {
    engine::DefaultLog().Error(std::string(owner) + ": " + std::string(field) + " is not set");
}

inline void SetOn(const engine::ObjectRef& object, bool active, std::string_view owner, std::string_view field) {
    if (engine::GameObject* o = object.get()) o->SetOn(active);
    else ReportMissing(owner, field);
}

inline void SetText(const engine::Ref<engine::Label>& label, const std::string& text, std::string_view owner,
                    std::string_view field) {
    if (engine::Label* l = label.get()) l->SetText(text);
    else ReportMissing(owner, field);
}

}  // namespace gameplay
