// A lower folder reaching up: the include order check must refuse it.
#include "frontend/menu.h"
