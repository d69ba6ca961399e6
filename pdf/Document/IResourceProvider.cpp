/*
 * Supplies one lasting empty map for look-ups that return a reference.
 */
#include "pdf/Document/IResourceProvider.h"

namespace PDF {

const Dictionary::Entries& IResourceProvider::EmptyEntries() {
    static const Dictionary::Entries empty;
    return empty;
}

} // namespace PDF
