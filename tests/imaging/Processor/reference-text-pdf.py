#!/usr/bin/env python3
"""Writes a one-page PDF showing text spans as real text in a TrueType font
embedded whole as FontFile2 (WinAnsi, printable ASCII), for the drawn-output
checks: usage  reference-text-pdf.py SPANS OUT.

SPANS holds, one per line:
  page W H
  font PATH
  span a b c d e f  size Tz Tc Tw Ts  ta tb tc td te tf
  chars C1 C2 ...          (character codes, 32..126)
  offsets O1 O2 ...        (adjustments standing before each character, in
                            fractions of the size with the TJ sign)
"""
import sys
from fontTools.ttLib import TTFont


def pdf_string(code):
    ch = chr(code)
    return "(" + ("\\" + ch if ch in "()\\" else ch) + ")"


def main(spans_path, out_path):
    width = height = 0
    font_path = None
    spans = []
    for line in open(spans_path):
        words = line.split()
        if not words:
            continue
        if words[0] == "page":
            width, height = float(words[1]), float(words[2])
        elif words[0] == "font":
            font_path = line.split(None, 1)[1].strip()
        elif words[0] == "span":
            spans.append({"numbers": [float(w) for w in words[1:]]})
        elif words[0] == "chars":
            spans[-1]["chars"] = [int(w) for w in words[1:]]
        elif words[0] == "offsets":
            spans[-1]["offsets"] = [float(w) for w in words[1:]]

    font = TTFont(font_path)
    scale = 1000.0 / font["head"].unitsPerEm
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    # Exact advances: whole thousandths would move later characters.
    widths = ["%.4f" % (metrics[cmap[c]][0] * scale) if c in cmap else "0" for c in range(32, 127)]
    name = "DejaVuSans"

    content = []
    for span in spans:
        n = span["numbers"]
        cm, size, tz, tc, tw, ts, tm = n[0:6], n[6], n[7], n[8], n[9], n[10], n[11:17]
        items = []
        for code, offset in zip(span["chars"], span["offsets"]):
            if offset:
                items.append("%g" % (offset * 1000))
            items.append(pdf_string(code))
        content.append("q %s cm BT /F1 %g Tf %g Tz %g Tc %g Tw %g Ts %s Tm [%s] TJ ET Q" % (
            " ".join("%g" % v for v in cm), size, tz, tc, tw, ts, " ".join("%g" % v for v in tm), " ".join(items)))
    stream = "\n".join(content).encode("latin-1")
    font_bytes = open(font_path, "rb").read()

    head = font["head"]
    bbox = [round(v * scale) for v in (head.xMin, head.yMin, head.xMax, head.yMax)]
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %g %g] /Resources << /Font << /F1 5 0 R >> >> "
         "/Contents 4 0 R >>" % (width, height)).encode(),
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        ("<< /Type /Font /Subtype /TrueType /BaseFont /%s /FirstChar 32 /LastChar 126 /Widths [%s] "
         "/Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>" % (name, " ".join(widths))).encode(),
        ("<< /Type /FontDescriptor /FontName /%s /Flags 32 /FontBBox [%s] /ItalicAngle 0 /Ascent %d "
         "/Descent %d /CapHeight %d /StemV 80 /FontFile2 7 0 R >>" % (
             name, " ".join(map(str, bbox)), round(font["hhea"].ascent * scale),
             round(font["hhea"].descent * scale), round(font["hhea"].ascent * scale))).encode(),
        b"<< /Length %d /Length1 %d >>\nstream\n" % (len(font_bytes), len(font_bytes)) + font_bytes +
        b"\nendstream",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    open(out_path, "wb").write(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
