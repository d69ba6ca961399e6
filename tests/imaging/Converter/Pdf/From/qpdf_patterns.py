#!/usr/bin/env python3
# Prints the patterns that qpdf reads in a PDF file (every entry of a
# "Pattern" resource dictionary, anywhere in the file), one line each, sorted:
#   TILING<TAB>PaintType TilingType<TAB>BBox<TAB>XStep YStep<TAB>Matrix
#   SHADING<TAB>Matrix<TAB>ShadingType<TAB>colour space family<TAB>Coords
#       <TAB>Domain<TAB>Extend<TAB>FunctionType and count of sub-functions
# Numbers as "%g", lists space-separated, absent entries empty.
# Usage: qpdf_patterns.py FILE
import json
import subprocess
import sys


def main(path):
    data = json.loads(subprocess.run(["qpdf", "--json", "--json-key=qpdf", path],
                                     capture_output=True, check=False).stdout)
    objects = data["qpdf"][1]

    def value(item):
        while isinstance(item, str) and item.endswith(" R") and "obj:" + item in objects:
            entry = objects["obj:" + item]
            item = entry["value"] if "value" in entry else entry["stream"]["dict"]
        return item

    def numbers(item):
        item = value(item)
        if item is None:
            return ""
        return " ".join("%g" % float(value(v)) for v in item)

    def flags(item):
        item = value(item)
        return "" if item is None else " ".join("true" if value(v) else "false" for v in item)

    def matrix(pattern):
        return numbers(pattern.get("/Matrix")) or "1 0 0 1 0 0"

    def line(pattern):
        if value(pattern.get("/PatternType")) == 1:
            return "\t".join(["TILING", "%d %d" % (value(pattern["/PaintType"]), value(pattern["/TilingType"])),
                              numbers(pattern["/BBox"]),
                              "%g %g" % (float(value(pattern["/XStep"])), float(value(pattern["/YStep"]))),
                              matrix(pattern)])
        shading = value(pattern["/Shading"])
        space = value(shading["/ColorSpace"])
        family = space if isinstance(space, str) else value(space[0])
        function = value(shading.get("/Function"))
        described = ""
        if isinstance(function, dict):
            described = "%d %d" % (value(function["/FunctionType"]), len(value(function.get("/Functions", []))))
        return "\t".join(["SHADING", matrix(pattern), str(value(shading["/ShadingType"])), family.lstrip("/"),
                          numbers(shading.get("/Coords")), numbers(shading.get("/Domain")),
                          flags(shading.get("/Extend")), described])

    lines = set()
    for entry in objects.values():
        dictionary = entry.get("value", entry.get("stream", {}).get("dict"))
        if not isinstance(dictionary, dict):
            continue
        resources = value(dictionary.get("/Resources"))
        if not isinstance(resources, dict):
            continue
        patterns = value(resources.get("/Pattern"))
        if isinstance(patterns, dict):
            for pattern in patterns.values():
                lines.add(line(value(pattern)))
    for text in sorted(lines):
        print(text)


if __name__ == "__main__":
    main(sys.argv[1])
