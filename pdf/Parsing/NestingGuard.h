#pragma once

namespace PDF {

// Counts the arrays and dictionaries being read inside one another, so that
// hostile input fails instead of exhausting the stack: one guard per level,
// held while the level is read. The count is process-wide; the system reads
// on one thread.
class NestingGuard {
public:
    static constexpr int MaxDepth = 500;

    // Throws "Arrays and dictionaries nested too deeply" beyond MaxDepth.
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

    // How often the limit was hit so far: a reader that gives up on an item
    // tells by it that the item was too deep, not merely malformed.
    static unsigned GetOverflowCount() { return s_overflows; }

private:
    static int s_depth;
    static unsigned s_overflows;
};

} // namespace PDF
