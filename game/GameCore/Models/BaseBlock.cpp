#include "GameCore/Models/BaseBlock.h"

// BaseBlock is a plain record; this unit gives the model library its object file.
namespace GameCore::Models {
static_assert(sizeof(BaseBlock) > 0);
}
