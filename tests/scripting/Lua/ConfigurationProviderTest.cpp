/*
 * Shows that the provider keeps one configuration in static state: getConfiguration returns the
 * very pointer last set, and throws while that is null.
 */
#include "scripting/Lua/ConfigurationProvider.h"

#include <gtest/gtest.h>

namespace {

class EmptyConfiguration : public Lua::IConfiguration {
public:
    std::shared_ptr<ZRN::ColorManager> getColorManager() override { return nullptr; }
    std::shared_ptr<ZRN::FontManager> getFontManager() override { return nullptr; }
};

TEST(ConfigurationProvider, HandsOutWhatWasSetAndRefusesNothing) {
    Lua::ConfigurationProvider::setConfiguration(nullptr);
    try {
        Lua::ConfigurationProvider::getConfiguration();
        // Reached only if nothing was thrown; otherwise a provider returning null would pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("] Null configuration.\n"), std::string::npos) << e.what();
    }
    auto configuration = std::make_shared<EmptyConfiguration>();
    Lua::ConfigurationProvider::setConfiguration(configuration);
    EXPECT_EQ(Lua::ConfigurationProvider::getConfiguration(), configuration);
    // The static state outlives the test, so it is left null again.
    Lua::ConfigurationProvider::setConfiguration(nullptr);
}

} // namespace
