#pragma once

#include "scripting/Lua/IConfiguration.h"

#include <memory>

namespace Lua {

// The process-wide configuration, set once by the driver before the job
// script runs.
class ConfigurationProvider {
public:
    // Fails with "Null configuration." while none was set.
    static std::shared_ptr<IConfiguration> getConfiguration();
    static void setConfiguration(std::shared_ptr<IConfiguration> configuration);
};

} // namespace Lua
