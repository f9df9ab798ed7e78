// The options button's announcement (options_opener.h).
#include "options_opener.h"

#include "log.h"
#include "world.h"

namespace engine {

OptionsAnnouncement& OptionsAsked() {
    static OptionsAnnouncement announcement;
    return announcement;
}

void OptionsOpener::Open() {
    if (!OptionsAsked().Heard()) {
        world().log().Info("options: this run has no options screen (the window draws it)");
        return;
    }
    OptionsAsked().Announce();
}

void OptionsOpener::Describe(TypeBuilder<OptionsOpener>& t) { t.op("Open", &OptionsOpener::Open); }

ENGINE_COMPONENT(OptionsOpener)

}  // namespace engine
