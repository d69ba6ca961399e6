/*
 * Keeps one shared configuration in a function-local static that both methods reach through
 * stored(); the setter replaces the pointer, and the getter throws as long as it is null.
 */
#include "scripting/Lua/ConfigurationProvider.h"

#include "common/Exception.h"

namespace Lua {

namespace {

std::shared_ptr<IConfiguration>& stored() {
    static std::shared_ptr<IConfiguration> configuration;
    return configuration;
}

} // namespace

std::shared_ptr<IConfiguration> ConfigurationProvider::getConfiguration() {
    VYT_TRY {
        if (!stored())
            VYT_THROW("Null configuration.");
        return stored();
    }
    VYT_CATCH
}

void ConfigurationProvider::setConfiguration(std::shared_ptr<IConfiguration> configuration) {
    stored() = std::move(configuration);
}

} // namespace Lua
