#!/usr/bin/env python3
# Prints the form XObjects each page draws, as qpdf reads the file, for the
# PDF import checks; forms drawn by forms follow their parent, one deeper:
#   FORM<TAB>page index<TAB>depth<TAB>BBox through Matrix (x0 y0 x1 y1)<TAB>CTM at Do (a b c d e f)
# Usage: qpdf_forms.py FILE
import base64
import json
import re
import subprocess
import sys

TOKEN = re.compile(rb"\((?:\\.|[^\\)])*\)|<<|>>|<[0-9A-Fa-f\s]*>|\[|\]|/[^\s/\[\]()<>{}%]*|%[^\r\n]*|[^\s/\[\]()<>{}%]+")


def text(values):
    return " ".join("0.00" if "%.2f" % v == "-0.00" else "%.2f" % v for v in values)


def multiply(m, n):
    a, b, c, d, e, f = m
    p, q, r, s, t, u = n
    return [a * p + b * r, a * q + b * s, c * p + d * r, c * q + d * s, e * p + f * r + t, e * q + f * s + u]


def main(path):
    data = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", "--json-key=pages",
                                      "--json-stream-data=inline", "--decode-level=generalized", path],
                                     capture_output=True, check=False).stdout)
    objects = data["qpdf"][1]

    def value(item):
        while isinstance(item, str) and item.endswith(" R") and "obj:" + item in objects:
            entry = objects["obj:" + item]
            item = entry["value"] if "value" in entry else entry["stream"]["dict"]
        return item

    def stream_data(item):
        entry = objects.get("obj:" + item, {}) if isinstance(item, str) else {}
        return base64.b64decode(entry["stream"].get("data", "")) if "stream" in entry else b""

    def numbers(item):
        return [float(value(v)) for v in value(item)]

    def walk(page, depth, content, resources, ctm):
        resources = value(resources) or {}
        xobjects = value(resources.get("/XObject")) or {}
        stack, operands = [], []
        for token in TOKEN.findall(content):
            if token.startswith(b"%"):
                continue
            if token[:1] in b"/([<]" or re.fullmatch(rb"[-+.0-9]+", token):
                operands.append(token)
                continue
            op = token.decode("latin-1")
            if op == "q":
                stack.append(ctm)
            elif op == "Q" and stack:
                ctm = stack.pop()
            elif op == "cm" and len(operands) >= 6:
                ctm = multiply([float(v) for v in operands[-6:]], ctm)
            elif op == "Do" and operands:
                reference = xobjects.get(operands[-1].decode("latin-1"))
                form = value(reference)
                if isinstance(form, dict) and form.get("/Subtype") == "/Form":
                    matrix = numbers(form["/Matrix"]) if "/Matrix" in form else [1, 0, 0, 1, 0, 0]
                    x0, y0, x1, y1 = numbers(form["/BBox"])
                    corners = [(x * matrix[0] + y * matrix[2] + matrix[4], x * matrix[1] + y * matrix[3] + matrix[5])
                               for x in (x0, x1) for y in (y0, y1)]
                    box = [min(p[0] for p in corners), min(p[1] for p in corners),
                           max(p[0] for p in corners), max(p[1] for p in corners)]
                    print("FORM\t%d\t%d\t%s\t%s" % (page, depth, text(box), text(ctm)))
                    walk(page, depth + 1, stream_data(reference), form.get("/Resources"), multiply(matrix, ctm))
            operands = []

    for index, page in enumerate(data["pages"]):
        dictionary = value(page["object"])
        contents = dictionary.get("/Contents")
        parts = value(contents) if isinstance(value(contents), list) else [contents]
        content = b"\n".join(stream_data(part) for part in parts if isinstance(part, str))
        walk(index, 0, content, dictionary.get("/Resources"), [1, 0, 0, 1, 0, 0])


if __name__ == "__main__":
    main(sys.argv[1])
