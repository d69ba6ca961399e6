/*
 * Stamps new document information with one reading of the clock.
 */
#include "imaging/Design/DesignInfo.h"

namespace ZRN {

// creationDate is declared before modificationDate and so is set first; the second date copies it.
DesignInfo::DesignInfo() : creationDate(std::time(nullptr)), modificationDate(creationDate) {}

} // namespace ZRN
