// References a component expects its scene file to fill. A missing one costs one error line,
// "Owner: field is not set", and the caller carries on. The macros take the field itself and write
// its name from it, so the line always names the field the code reads.
#pragma once
#include <string>
#include <string_view>

#include "game_object.h"
#include "handles.h"
#include "widgets.h"

namespace engine {

// The one error line for a reference that is empty.
void ReportNotSet(std::string_view owner, std::string_view field);

// The reference's target, or nullptr after the error line.
template <class R>
auto TargetOrReport(const R& ref, std::string_view owner, std::string_view field) -> decltype(ref.get()) {
    auto* target = ref.get();
    if (!target) ReportNotSet(owner, field);
    return target;
}

// Switches the referenced object on or off, or reports the field.
void SetOnOrReport(const ObjectRef& object, bool on, std::string_view owner, std::string_view field);
// Writes the referenced label's text, or reports the field.
void SetTextOrReport(const Ref<Label>& label, const std::string& text, std::string_view owner, std::string_view field);

}  // namespace engine

// The forms that name the field from the expression: SET_ON_OR_REPORT(kOwner, levelFailPanel, true).
// Where the scene's name for a field differs from the member, or the field is an array entry, call the
// functions above with the name.
#define REPORT_NOT_SET(owner, field) ::engine::ReportNotSet((owner), #field)
#define TARGET_OR_REPORT(owner, field) ::engine::TargetOrReport((field), (owner), #field)
#define SET_ON_OR_REPORT(owner, field, on) ::engine::SetOnOrReport((field), (on), (owner), #field)
#define SET_TEXT_OR_REPORT(owner, field, text) ::engine::SetTextOrReport((field), (text), (owner), #field)
