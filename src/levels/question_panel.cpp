// The one-answer rule of the question panels.
#include "levels/question_panel.h"

#include <vector>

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

// Walks the tree with an explicit stack, so a button at any depth is switched and objects without
// one are passed through.
void QuestionPanel::SetAnswersOpen(bool open) {
    std::vector<engine::GameObject*> stack{&object()};
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (auto* button = o->Find<engine::Button>()) button->interactable = open;
        for (auto* child : o->children()) stack.push_back(child);
    }
}

void QuestionPanel::Describe(engine::TypeBuilder<QuestionPanel>& t) {
    t.op("Answered", &QuestionPanel::Answered);
}
ENGINE_COMPONENT(QuestionPanel)
