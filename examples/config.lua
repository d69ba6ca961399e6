-- Sample configuration of VytUtils: a Lua script that sets the table
-- `config`. Paths are relative to the working folder (the project root when
-- run through scripts/run-sample); `resources` is the program's run-time
-- folder, wherever it was built or installed.
config = {
    bin = "/usr/bin",       -- where the PostScript converter "gs" is found
    temp = ".",             -- the per-run folder "qvtd<pid>" is made here
    log = {
        file = "./VytUtils.log",
    },
    colors = {
        -- Debian's Ghostscript profiles; an empty folder loads no profile.
        profilesDir = "/usr/share/color/icc/ghostscript",
        cmykProfile = "default_cmyk.icc",
        rgbProfile = "default_rgb.icc",
        greyProfile = "default_gray.icc",
        blendingColorSpace = "DeviceRGB",
    },
    fonts = {
        -- Both folders are linked together by the build (and installed with
        -- the program): URW OpenType and Type 1 (PFB with AFM), DejaVu and
        -- Liberation fonts; poppler-data's CMaps beside the glyph list.
        fontsDir = resources .. "/fonts",
        cmapDir = resources .. "/cmap",
    },
}
