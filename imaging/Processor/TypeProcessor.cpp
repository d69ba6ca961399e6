#include "imaging/Processor/TypeProcessor.h"

#include "imaging/Design/BaseDesignObject.h"

namespace ZRN {

// The walk over design objects that pages use to find tagged objects.
template class TypeProcessor<BaseDesignObject>;

} // namespace ZRN
