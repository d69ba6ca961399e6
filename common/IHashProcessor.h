#pragma once

#include <string>

namespace CommonUtils {

// A hash over bytes fed in any number of pieces: reset, update..., one finish.
class IHashProcessor {
public:
    virtual ~IHashProcessor() = default;
    virtual void reset() = 0;
    virtual void update(const void* data, int length) = 0;
    // Finishes the hash; a hasher must be reset before it hashes again.
    virtual std::string getHash() = 0;
};

} // namespace CommonUtils
