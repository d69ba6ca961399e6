#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// Base of every item that can stand in the design tree: design objects,
// groups, pages and image placeholders. It keeps the Apply of Object, so
// Process for BaseDesignObject is reached through the more specific types.
class BaseDesignObject : public Object {};

} // namespace ZRN
