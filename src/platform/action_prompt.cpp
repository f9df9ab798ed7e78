// The words of a thing's action prompt.
#include "action_prompt.h"

namespace engine {

void ActionPrompt::Describe(TypeBuilder<ActionPrompt>& t) { t.field("words", &ActionPrompt::words); }

ENGINE_COMPONENT(ActionPrompt)

}  // namespace engine
