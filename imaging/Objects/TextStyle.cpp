#include "imaging/Objects/TextStyle.h"

namespace ZRN {

void TextStyle::ResetMatrix() {
    matrix.SetIdentity();
    continuesPrevious = false;
}

} // namespace ZRN
