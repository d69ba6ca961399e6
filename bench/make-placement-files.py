#!/usr/bin/env python3
"""Writes the files of bench/run-placements into OUTDIR:

placements-3000.pdf   one form placed 3,000 times on one page (step and
                      repeat), 90 KB
placements-30000.pdf  the same form placed 30,000 times on ten pages
form-bomb.pdf         5,000 placements of the first of eight forms, each
                      drawing the next 600 times, 60 KB
"""
import os
import sys


def pdf(objects):
    """A file of the objects given (number -> bytes), root 1, classic table."""
    out = bytearray(b"%PDF-1.4\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    size = max(objects) + 1
    table = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number]
    out += b"trailer\n<</Size %d /Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (size, table)
    return bytes(out)


def stream(entries, data):
    return b"<<" + entries + b" /Length %d>>\nstream\n" % len(data) + data + b"\nendstream"


def placements(pages, per_page):
    first_page = 5
    objects = {
        1: b"<</Type /Catalog /Pages 2 0 R>>",
        3: stream(b"/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources <</Font <</F1 4 0 R>>>>",
                  b"BT /F1 6 Tf (Label) Tj ET 0 0 m 10 10 l S"),
        4: b"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>",
    }
    kids = []
    for page in range(pages):
        number = first_page + 2 * page
        kids.append(b"%d 0 R" % number)
        content = b"".join(b"q 1 0 0 1 %d %d cm /Fm Do Q\n" % (i % 60 * 10, i // 60 * 15) for i in range(per_page))
        objects[number] = (b"<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources <</XObject <</Fm 3 0 R>>>>"
                           b" /Contents %d 0 R>>" % (number + 1))
        objects[number + 1] = stream(b"", content)
    objects[2] = b"<</Type /Pages /Count %d /Kids [%s]>>" % (pages, b" ".join(kids))
    return pdf(objects)


def form_bomb():
    objects = {
        1: b"<</Type /Catalog /Pages 2 0 R>>",
        2: b"<</Type /Pages /Count 1 /Kids [3 0 R]>>",
        3: b"<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources <</XObject <</F0 5 0 R>>>> /Contents 4 0 R>>",
        4: stream(b"", b"/F0 Do\n" * 5000),
    }
    for i in range(8):
        if i < 7:
            objects[5 + i] = stream(b"/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources <</XObject <</N %d 0 R>>>>"
                                    % (6 + i), b"/N Do\n" * 600)
        else:
            objects[5 + i] = stream(b"/Type /XObject /Subtype /Form /BBox [0 0 1 1]", b"0 0 m")
    return pdf(objects)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    files = {
        "placements-3000.pdf": placements(1, 3000),
        "placements-30000.pdf": placements(10, 3000),
        "form-bomb.pdf": form_bomb(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


main()
