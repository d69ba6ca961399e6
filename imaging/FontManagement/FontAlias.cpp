/*
 * Stores one alias as copies of the caller's two names and flags.
 */
#include "imaging/FontManagement/FontAlias.h"

namespace ZRN {

FontAlias::FontAlias(const std::string& name, bool bold, bool italic, const std::string& target)
    : name(name), bold(bold), italic(italic), target(target) {}

} // namespace ZRN
