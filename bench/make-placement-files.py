#!/usr/bin/env python3
"""Writes the files of bench/run-placements into OUTDIR:

placements-3000.pdf   one form placed 3,000 times on one page (step and
                      repeat), 90 KB
placements-30000.pdf  the same form placed 30,000 times on ten pages
form-bomb.pdf         5,000 placements of the first of eight forms, each
                      drawing the next 600 times, 60 KB
forms-50.pdf          50 distinct forms (paths in their own colours, a
                      clipped rule, a label) placed 14,321 times over ten
                      pages: 14,321 form groups
book-352.pdf          352 pages of text, each drawing the same two forms (a
                      header and a footer)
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


def forms_50():
    forms, placed, pages = 50, 14321, 10
    first_form = 4
    objects = {
        1: b"<</Type /Catalog /Pages 2 0 R>>",
        3: b"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>",
    }
    for i in range(forms):
        content = (b"q %.2f %.2f 0.2 rg 0 0 8 8 re f Q\n"
                   b"q 0.5 w 0 0 1 RG 0 0 m 8 %d l S Q\n"
                   b"q 0 0 4 4 re W n 0 g 1 1 2 2 re f Q\n"
                   b"BT /F1 3 Tf 1 9 Td (Form %d) Tj ET\n") % (i / forms, 1 - i / forms, i % 9, i)
        objects[first_form + i] = stream(
            b"/Type /XObject /Subtype /Form /BBox [0 0 12 12] /Resources <</Font <</F1 3 0 R>>>>", content)
    names = b" ".join(b"/X%d %d 0 R" % (i, first_form + i) for i in range(forms))
    first_page = first_form + forms
    kids = []
    for page in range(pages):
        count = placed // pages + (1 if page < placed % pages else 0)
        start = sum(placed // pages + (1 if p < placed % pages else 0) for p in range(page))
        content = b"".join(b"q 1 0 0 1 %d %d cm /X%d Do Q\n" % (i % 50 * 12, i // 50 % 60 * 13, (start + i) % forms)
                           for i in range(count))
        number = first_page + 2 * page
        kids.append(b"%d 0 R" % number)
        objects[number] = (b"<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources <</XObject <<%s>>>>"
                           b" /Contents %d 0 R>>" % (names, number + 1))
        objects[number + 1] = stream(b"", content)
    objects[2] = b"<</Type /Pages /Count %d /Kids [%s]>>" % (pages, b" ".join(kids))
    return pdf(objects)


def book():
    pages = 352
    objects = {
        1: b"<</Type /Catalog /Pages 2 0 R>>",
        3: b"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>",
        4: stream(b"/Type /XObject /Subtype /Form /BBox [0 0 612 60] /Resources <</Font <</F1 3 0 R>>>>",
                  b"q 0.2 0.3 0.6 rg 36 20 540 30 re f Q 0.5 w 36 16 m 576 16 l S"
                  b" BT /F1 14 Tf 1 g 44 30 Td (A book of pages drawing the same header) Tj ET"),
        5: stream(b"/Type /XObject /Subtype /Form /BBox [0 0 612 40] /Resources <</Font <</F1 3 0 R>>>>",
                  b"0.3 w 36 30 m 576 30 l S BT /F1 8 Tf 36 16 Td (Printed with the same footer on every page) Tj ET"
                  b" q 0 0.5 0 0.2 k 560 10 16 16 re f Q"),
    }
    kids = []
    first_page = 6
    for page in range(pages):
        number = first_page + 2 * page
        kids.append(b"%d 0 R" % number)
        lines = b"".join(b"(Page %d line %d of the book, set in Helvetica for the round trip.) Tj 0 -12 Td\n"
                         % (page + 1, row) for row in range(50))
        content = b"q 1 0 0 1 0 732 cm /Hd Do Q q /Ft Do Q\nBT /F1 9 Tf 50 700 Td\n" + lines + b"ET\n"
        objects[number] = (b"<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources"
                           b" <</Font <</F1 3 0 R>> /XObject <</Hd 4 0 R /Ft 5 0 R>>>> /Contents %d 0 R>>" % (number + 1))
        objects[number + 1] = stream(b"", content)
    objects[2] = b"<</Type /Pages /Count %d /Kids [%s]>>" % (pages, b" ".join(kids))
    return pdf(objects)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    files = {
        "placements-3000.pdf": placements(1, 3000),
        "placements-30000.pdf": placements(10, 3000),
        "form-bomb.pdf": form_bomb(),
        "forms-50.pdf": forms_50(),
        "book-352.pdf": book(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


main()
