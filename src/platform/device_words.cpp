// The words of a label by device.
#include "device_words.h"

namespace engine {

void DeviceWords::Describe(TypeBuilder<DeviceWords>& t) {
    t.field("keyboard", &DeviceWords::keyboard).field("controller", &DeviceWords::controller).field("touch", &DeviceWords::touch);
}

ENGINE_COMPONENT(DeviceWords)

}  // namespace engine
