-- Sample job: loads a PDF, makes the plate of every spot ink of every page
-- and saves it as PDF (the first one also as EPS), then saves a process
-- plate of each page without the spot inks.
--
-- The globals: `config` from the configuration file, `params` from the JSON
-- parameter file, and the script module `zrn`.

local sample = dofile(params.sample_maker)
sample.write(params.input)

local function fileName(text)
    return (text:gsub("[^%w]+", "-"))
end

local document = zrn.Document()
document:load(params.input)
print("loaded " .. params.input .. ": " .. document:getPagesCount() .. " page(s)")

local saved = 0
for id = 0, document:getPagesCount() - 1 do
    local page = document:getPage(id)
    local stem = params.output .. "/page" .. (id + 1)
    for index, ink in ipairs(sample.inks) do
        -- white for others: whatever does not use the ink is paper on its plate
        local plate = page:separateSpot(ink, true)
        plate:save(stem .. "-" .. fileName(ink) .. ".pdf")
        if index == 1 then
            plate:save(stem .. "-" .. fileName(ink) .. ".eps")
            saved = saved + 1
        end
        saved = saved + 1
    end
    -- the process plate: every listed spot ink removed, left unpainted
    page:separateProcess(sample.inks, true, false):save(stem .. "-process.pdf")
    saved = saved + 1
end
print("saved " .. saved .. " file(s) in " .. params.output)
