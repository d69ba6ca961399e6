-- Writes the sample job's input: a small one-page PDF with two spot inks
-- (Separation "Gold" and "PANTONE 485 C"), a DeviceN mix of both, and
-- process colours (DeviceCMYK and DeviceRGB). Returns the function
-- write(path) and the names of the spot inks.

local inks = { "Gold", "PANTONE 485 C" }

local content = table.concat({
    -- process colours
    "0 0 0 1 k 36 36 540 40 re f",
    "0.1 0.6 0.2 rg 36 96 170 120 re f",
    "1 0.2 0 0 k 226 96 170 120 re f",
    -- the two inks alone, full and half tint
    "/Gold cs 1 scn 36 236 170 120 re f",
    "0.5 scn 226 236 170 120 re f",
    "/Red cs 1 scn 36 376 170 120 re f",
    "0.4 scn 226 376 170 120 re f",
    -- the mix: Gold 0.3 and PANTONE 485 C 0.7
    "/Mix cs 0.3 0.7 scn 36 516 360 120 re f",
    -- a stroke in an ink over process black
    "/Red CS 1 SCN 4 w 416 96 m 576 636 l S",
}, "\n")

local mix = "{ exch dup 0.2 mul 2 index add exch dup 0.8 mul 3 index 0.95 mul add exch 0.1 mul"
    .. " 4 -1 roll pop 0 4 1 roll }"

local objects = {
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        .. " /Resources << /ColorSpace << /Gold 5 0 R /Red 6 0 R /Mix 7 0 R >> >> >>",
    string.format("<< /Length %d >>\nstream\n%s\nendstream", #content, content),
    "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 0.8 0.1] /N 1 >>]",
    "[/Separation /PANTONE#20485#20C /DeviceCMYK"
        .. " << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0.95 0] /N 1 >>]",
    -- Gold g and PANTONE p mixed as CMYK (0, 0.2g + p, 0.8g + 0.95p, 0.1g),
    -- clipped to [0 1]
    "[/DeviceN [/Gold /PANTONE#20485#20C] /DeviceCMYK 8 0 R]",
    string.format("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Length %d >>\nstream\n%s\nendstream",
        #mix, mix),
}

local function write(path)
    local parts = { "%PDF-1.6\n%\226\227\207\211\n" }
    local offsets = {}
    local length = #parts[1]
    for number, body in ipairs(objects) do
        offsets[number] = length
        local text = string.format("%d 0 obj\n%s\nendobj\n", number, body)
        parts[#parts + 1] = text
        length = length + #text
    end
    local xref = { string.format("xref\n0 %d\n0000000000 65535 f \n", #objects + 1) }
    for _, offset in ipairs(offsets) do
        xref[#xref + 1] = string.format("%010d 00000 n \n", offset)
    end
    parts[#parts + 1] = table.concat(xref)
    parts[#parts + 1] = string.format("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n",
        #objects + 1, length)
    local file = assert(io.open(path, "wb"))
    file:write(table.concat(parts))
    file:close()
end

return { write = write, inks = inks }
