// A question panel of chapter two: the player answers once. The first answer pressed closes the
// panel's answers to further presses (a second, wrong press must not fail a level already won);
// they open again when the panel is shown anew.
#pragma once
#include "component.h"

class QuestionPanel : public engine::Component {
public:
    void OnActivated() override;
    void Answered();  // bound first on each answer button
    bool answered() const { return answered_; }

    static void Describe(engine::TypeBuilder<QuestionPanel>& t);

private:
    void SetAnswersOpen(bool open);
    bool answered_ = false;
};
