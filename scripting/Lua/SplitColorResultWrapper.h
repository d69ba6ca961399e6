#pragma once

#include <memory>

namespace ZRN {
class MultiColorProcessor;
}

namespace Lua {

class LuaVM;

// The script class "SplitColorResult": the colorants that
// prepareSplitColorsResult found on a page, for applySplitColorsResult on
// any page of any document, any number of times. It has no constructor and
// no methods. It shares the processor, which shares its colour manager, so
// the result stays usable after its document is dropped.
class SplitColorResultWrapper {
public:
    SplitColorResultWrapper() = default;
    explicit SplitColorResultWrapper(std::shared_ptr<ZRN::MultiColorProcessor> processor);

    static void Register(LuaVM& vm);

    const std::shared_ptr<ZRN::MultiColorProcessor>& getProcessor() const { return m_processor; }

private:
    std::shared_ptr<ZRN::MultiColorProcessor> m_processor;
};

} // namespace Lua
