-- Sample job script: shows what the run handed it. The global `config` comes
-- from the configuration file, `params` from the JSON parameter file, and
-- `zrn` is the script module.

local function show(name, value, indent)
    indent = indent or ""
    if type(value) ~= "table" then
        print(indent .. name .. " = " .. tostring(value))
        return
    end
    print(indent .. name .. ":")
    local keys = {}
    for key in pairs(value) do
        keys[#keys + 1] = key
    end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    for _, key in ipairs(keys) do
        show(tostring(key), value[key], indent .. "  ")
    end
end

show("config", config)
show("params", params)
print("per-run folder = " .. tostring(os.getenv("TMP")))

local classes = {}
for name in pairs(zrn) do
    classes[#classes + 1] = name
end
table.sort(classes)
print("script classes = " .. (#classes > 0 and table.concat(classes, ", ") or "(none yet)"))
