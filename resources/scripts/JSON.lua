-- The decoder of job parameter files: JSON:decode(text) gives the Lua value
-- of a JSON text. The parsing itself is Debian's dkjson (package lua-dkjson).
local dkjson = require("dkjson")

local JSON = {}

function JSON:decode(text)
    if type(text) ~= "string" then
        error("JSON text expected, got " .. type(text), 0)
    end
    local value, _, message = dkjson.decode(text, 1, nil)
    if message then
        error(message, 0)
    end
    return value
end

return JSON
