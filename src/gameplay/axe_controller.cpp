// The axe's swing.
#include "axe_controller.h"

#include "game_object.h"
#include "log.h"

// Finds the Animator on the axe's own object once, at the first frame; each EnableAttack call then
// only sets a trigger through that stored reference, and logs an error if it is empty.
void AxeController::OnFirstFrame() { animator_ = engine::Ref<engine::Animator>(object().Find<engine::Animator>()); }

void AxeController::EnableAttack() {
    if (engine::Animator* a = animator_.get()) a->SetTrigger("Attack");
    else engine::DefaultLog().Error("AxeController: the axe has no Animator");
}

void AxeController::Describe(engine::TypeBuilder<AxeController>& t) { t.op("EnableAttack", &AxeController::EnableAttack); }
ENGINE_COMPONENT(AxeController)
