// The one-answer rule of the question panels.
#include "levels/question_panel.h"

#include "game_object.h"
#include "widgets.h"

// Showing the panel clears the answered flag and reopens its buttons, while Answered sets the flag
// and closes them, both through one walk over the object tree.
void QuestionPanel::OnActivated() {
    answered_ = false;
    SetAnswersOpen(true);
}

void QuestionPanel::Answered() {
    answered_ = true;
    SetAnswersOpen(false);
}

namespace {
// Every button in the panel, however deep (walked in place: opening a panel in play allocates nothing).
void SetButtons(engine::GameObject& o, bool open) {
    if (auto* button = o.Find<engine::Button>()) button->interactable = open;
    for (auto* child : o.children()) SetButtons(*child, open);
}
}  // namespace

void QuestionPanel::SetAnswersOpen(bool open) { SetButtons(object(), open); }

void QuestionPanel::Describe(engine::TypeBuilder<QuestionPanel>& t) {
    t.op("Answered", &QuestionPanel::Answered);
}
ENGINE_COMPONENT(QuestionPanel)
