#include "screens/PauseMenu.h"

// The pause menu's behaviour lives in its header for now; this unit gives the class its object file.
namespace twinfall {
static_assert(sizeof(PauseMenu) > 0);
}
