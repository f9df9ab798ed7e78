// The error line for a missing scene reference, and the guarded steps that use it.
#include "required_refs.h"

#include "log.h"

namespace engine {

void ReportNotSet(std::string_view owner, std::string_view field) {
    DefaultLog().Error(std::string(owner) + ": " + std::string(field) + " is not set");
}

void SetOnOrReport(const ObjectRef& object, bool on, std::string_view owner, std::string_view field) {
    if (GameObject* o = TargetOrReport(object, owner, field)) o->SetOn(on);
}

void SetTextOrReport(const Ref<Label>& label, const std::string& text, std::string_view owner, std::string_view field) {
    if (Label* l = TargetOrReport(label, owner, field)) l->SetText(text);
}

}  // namespace engine
