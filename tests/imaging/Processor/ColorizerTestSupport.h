#pragma once

// What the colorizer tests share: a design over an ICC grey (skipped where no
// grey profile is installed) and a raster put on the page and colorized there.

#include "ColorProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ProcessorTest {

template <class Colorizer>
struct ColorizerTest : ::testing::Test {
    Fixture f;
    std::shared_ptr<ColorSpace> gray;

    void SetUp() override {
        gray = f.manager->GetColorSpace("DefaultGray");
        if (!gray || gray->GetType() != ColorSpace::Type::ICCBased)
            GTEST_SKIP() << "no ICC grey profile installed";
    }

    std::shared_ptr<RasterImage> colorize(const std::shared_ptr<RasterImage>& raster, const ColorInstance& color) {
        std::shared_ptr<DesignObject> holder = f.add(raster);
        Colorizer colorizer(color, f.design, f.manager);
        holder->Apply(colorizer);
        return std::dynamic_pointer_cast<RasterImage>(holder->GetObject());
    }
};

} // namespace ProcessorTest
