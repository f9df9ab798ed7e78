// Start-up of the services core with an environment name, on the controller's first frame and
// without holding the frame up.
#pragma once
#include <string>

#include "component.h"
#include "sequence.h"

class InitializeServices : public engine::Component {
public:
    std::string environment = "production";

    void OnFirstFrame() override;

    static void Describe(engine::TypeBuilder<InitializeServices>& t);

private:
    engine::Sequence StartServices();
};
