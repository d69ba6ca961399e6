#!/usr/bin/env python3
# Prints what qpdf reads in a PDF file, for the PDF import checks:
#   ID<TAB>first file identifier as "<" upper-case hex ">", empty without one
#   FILTERS<TAB>stream filter names, full names, distinct, sorted, ";"-joined
#   ANNOT<TAB>page index<TAB>subtype<TAB>x0 y0 x1 y1<TAB>contents as UTF-8
# Usage: qpdf_facts.py FILE
import json
import subprocess
import sys

ABBREVIATIONS = {"AHx": "ASCIIHexDecode", "A85": "ASCII85Decode", "LZW": "LZWDecode", "Fl": "FlateDecode",
                 "RL": "RunLengthDecode", "CCF": "CCITTFaxDecode", "DCT": "DCTDecode"}

PDFDOC_HIGH = {0x80: 0x2022, 0x81: 0x2020, 0x82: 0x2021, 0x83: 0x2026, 0x84: 0x2014, 0x85: 0x2013,
               0x86: 0x0192, 0x87: 0x2044, 0x88: 0x2039, 0x89: 0x203A, 0x8A: 0x2212, 0x8B: 0x2030,
               0x8C: 0x201E, 0x8D: 0x201C, 0x8E: 0x201D, 0x8F: 0x2018, 0x90: 0x2019, 0x91: 0x201A,
               0x92: 0x2122, 0x93: 0xFB01, 0x94: 0xFB02, 0x95: 0x0141, 0x96: 0x0152, 0x97: 0x0160,
               0x98: 0x0178, 0x99: 0x017D, 0x9A: 0x0131, 0x9B: 0x0142, 0x9C: 0x0153, 0x9D: 0x0161,
               0x9E: 0x017E, 0xA0: 0x20AC}


def main(path):
    data = json.loads(subprocess.run(["qpdf", "--json", "--json-key=qpdf", "--json-key=pages", path],
                                     capture_output=True, check=False).stdout)
    objects = data["qpdf"][1]

    def value(item):
        while isinstance(item, str) and item.endswith(" R") and "obj:" + item in objects:
            entry = objects["obj:" + item]
            item = entry["value"] if "value" in entry else entry["stream"]["dict"]
        return item

    def string_bytes(item):
        if item.startswith("b:"):
            return bytes.fromhex(item[2:])
        return item[2:].encode("utf-8") if item.startswith("u:") else None

    def text(item):
        if item.startswith("u:"):
            return item[2:]
        raw = bytes.fromhex(item[2:])
        if raw[:2] == b"\xfe\xff":
            return raw[2:].decode("utf-16-be", "replace")
        raw = raw.split(b"\0")[0]
        return "".join(chr(PDFDOC_HIGH.get(b, b)) for b in raw)

    trailer = value(objects.get("trailer", {}).get("value", {}))
    identifiers = value(trailer.get("/ID")) if isinstance(trailer, dict) else None
    first = value(identifiers[0]) if isinstance(identifiers, list) and len(identifiers) == 2 else None
    raw = string_bytes(first) if isinstance(first, str) else None
    print("ID\t" + ("<" + raw.hex().upper() + ">" if raw is not None else ""))

    filters = set()
    for entry in objects.values():
        if isinstance(entry, dict) and "stream" in entry:
            named = value(entry["stream"]["dict"].get("/Filter"))
            for name in (named if isinstance(named, list) else [named]):
                name = value(name)
                if isinstance(name, str) and name.startswith("/"):
                    filters.add(ABBREVIATIONS.get(name[1:], name[1:]))
    print("FILTERS\t" + ";".join(sorted(filters)))

    for index, page in enumerate(data["pages"]):
        annotations = value(value(page["object"]).get("/Annots"))
        for annotation in annotations if isinstance(annotations, list) else []:
            annotation = value(annotation)
            if not isinstance(annotation, dict):
                continue
            rect = value(annotation.get("/Rect"))
            rect = " ".join("%.6f" % float(value(v)) for v in rect) if isinstance(rect, list) else ""
            contents = value(annotation.get("/Contents"))
            contents = text(contents) if isinstance(contents, str) and contents[:2] in ("u:", "b:") else ""
            print("ANNOT\t%d\t%s\t%s\t%s" % (index, value(annotation.get("/Subtype"))[1:], rect,
                                             contents.replace("\r", "\\r").replace("\n", "\\n")))


if __name__ == "__main__":
    main(sys.argv[1])
