#!/usr/bin/env python3
"""Regenerates security-keys.tsv: encryption dictionaries, file identifiers
and file keys of encrypted PDF files, as qpdf reports them.

Two kinds of rows:
- files that qpdf encrypts here, in a temporary folder, from a small PDF made
  by this script (RC4 40 and 128 bits, AES-128, with empty and set user and
  owner passwords); these rows also carry one encrypted string and one
  encrypted stream with their plain bytes;
- the revision 2 to 4 files of the shared corpus (../shared/corpus/encrypted).

The file key comes from `qpdf --show-encryption --show-encryption-key`, the
dictionary and the identifier from `qpdf --json`. Passwords are hex bytes.
Run from the project root: tests/pdf/data/make-security-keys.py
"""
import json
import os
import re
import subprocess
import sys
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "security-keys.tsv")
CORPUS = "../shared/corpus/encrypted"
COLUMNS = ["case", "R", "V", "Length", "P", "O", "U", "ID", "EncryptMetadata", "CFM", "CFLength",
           "StmF", "StrF", "role", "password", "expect",
           "string_obj", "string_enc", "string_plain", "stream_obj", "stream_enc", "stream_plain"]

CONTENT = b"BT /F1 12 Tf 72 712 Td (Hello, encrypted world) Tj ET\n"
TITLE = b"Security test"


def plain_pdf(path):
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
            b" /Resources << /Font << /F1 5 0 R >> >> >>",
            b"<< /Length %d >>\nstream\n" % len(CONTENT) + CONTENT + b"endstream",
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            b"<< /Title (" + TITLE + b") >>"]
    out = b"%PDF-1.4\n"
    offsets = []
    for i, obj in enumerate(objs):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + obj + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 6 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


def qpdf(*args, check=True):
    result = subprocess.run(["qpdf", *args], capture_output=True)
    if check and result.returncode not in (0, 3):
        sys.exit("qpdf %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
    return result


def json_bytes(value):
    """Bytes of a qpdf JSON v2 string ("b:" hex or "u:" text)."""
    if value.startswith("b:"):
        return bytes.fromhex(value[2:])
    if value.startswith("u:"):
        return value[2:].encode("utf-8")
    raise ValueError(value)


def encryption_row(path, password_hex):
    args = ["--json=2", "--json-key=qpdf", "--json-stream-data=none",
            "--password-mode=hex-bytes", "--password=" + password_hex, path]
    doc = json.loads(qpdf(*args).stdout)["qpdf"][1]
    trailer = doc["trailer"]["value"]
    enc = trailer["/Encrypt"]
    if isinstance(enc, str):
        enc = doc["obj:" + enc]["value"]
    cf = {}
    if "/CF" in enc:
        names = sorted(enc["/CF"])
        if len(names) != 1:
            sys.exit("%s: one crypt filter expected" % path)
        cf = enc["/CF"][names[0]]
    return {
        "R": enc["/R"], "V": enc.get("/V", ""), "Length": enc.get("/Length", ""), "P": enc["/P"],
        "O": json_bytes(enc["/O"]).hex(), "U": json_bytes(enc["/U"]).hex(),
        "ID": json_bytes(trailer["/ID"][0]).hex(),
        "EncryptMetadata": {True: "true", False: "false"}.get(enc.get("/EncryptMetadata"), ""),
        "CFM": cf.get("/CFM", "")[1:], "CFLength": cf.get("/Length", ""),
        "StmF": enc.get("/StmF", "")[1:], "StrF": enc.get("/StrF", "")[1:],
    }


def file_key(path, password_hex):
    result = qpdf("--show-encryption", "--show-encryption-key", "--password-mode=hex-bytes",
                  "--password=" + password_hex, path, check=False)
    text = result.stdout.decode(errors="replace")
    match = re.search(r"^Encryption key = ([0-9a-f]+)$", text, re.M)
    if result.returncode != 0 or not match:
        return None, None
    role = "owner" if "Supplied password is owner password" in text else "user"
    return match.group(1), role


def raw_objects(path):
    """String and stream bytes as they stand in a QDF file (still encrypted)."""
    data = open(path, "rb").read()
    title = re.search(rb"\n(\d+) 0 obj\n<<\n  /Title <([0-9a-f]+)>", data)
    stream = re.search(rb"\n(\d+) 0 obj\n<<\n  /Length (\d+) 0 R\n>>\nstream\n", data)
    length = re.search(rb"\n%s 0 obj\n(\d+)\n" % stream.group(2), data)
    start = stream.end()
    body = data[start:start + int(length.group(1))]
    return (int(title.group(1)), bytes.fromhex(title.group(2).decode()),
            int(stream.group(1)), body)


def generated_rows(folder):
    source = os.path.join(folder, "plain.pdf")
    plain_pdf(source)
    makes = [  # case, qpdf key-length arguments, user, owner
        ("rc4-40", ["40"], "", "master"),
        ("rc4-40-user", ["40"], "view", "master"),
        ("rc4-128", ["128", "--use-aes=n"], "", "master"),
        ("rc4-128-user", ["128", "--use-aes=n"], "view", "master"),
        ("rc4-128-v4", ["128", "--use-aes=n", "--force-V4"], "", "master"),
        ("rc4-128-long", ["128", "--use-aes=n"], "0123456789abcdefghijklmnopqrstuvWXYZ", "master"),
        ("aes-128", ["128", "--use-aes=y"], "", "master"),
        ("aes-128-user", ["128", "--use-aes=y"], "view", "master"),
        ("aes-128-clearmeta", ["128", "--use-aes=y", "--cleartext-metadata"], "view", "master"),
    ]
    rows = []
    for case, bits, user, owner in makes:
        path = os.path.join(folder, case + ".pdf")
        qpdf("--qdf", "--allow-weak-crypto", "--encrypt", user, owner, bits[0], *bits[1:], "--",
             source, path)
        string_obj, string_enc, stream_obj, stream_enc = raw_objects(path)
        tries = [("user", user), ("owner", owner), ("user", "wrong")]
        if user:
            tries.append(("user", ""))
        if len(user) > 32:
            tries.append(("user", user[:32]))
        for role, password in tries:
            password_hex = password.encode().hex()
            key, qpdf_role = file_key(path, password_hex)
            if key is not None and role == "user" and qpdf_role == "owner":
                continue  # an owner password given as the user password: not our protocol
            row = encryption_row(path, owner.encode().hex())
            row.update(case=case, role=role, password=password_hex,
                       string_obj=string_obj, string_enc=string_enc.hex(), string_plain=TITLE.hex(),
                       stream_obj=stream_obj, stream_enc=stream_enc.hex(), stream_plain=CONTENT.hex())
            row["expect"] = key if key else ("bad-padding" if row["R"] == 2 else "bad-hash")
            rows.append(row)
    return rows


# Where our rules differ from qpdf's on purpose. This file has no "Length"
# (its key "Wength" is misspelt): the key length is then 40 bits, as the PDF
# standard says, and the 128-bit key qpdf guesses does not check out.
EXPECT_OVERRIDE = {"qpdf__bad-encryption-length.pdf": "bad-hash"}


def corpus_rows():
    manifest = os.path.join(CORPUS, "..", "MANIFEST.tsv")
    rows = []
    # Passwords of the corpus files that open with a password of revision 2 to 4.
    passwords = {
        "qpdf__enc-R2,V1.pdf": [("user", ""), ("owner", "master")],
        "qpdf__enc-R2,V1,U=view,O=master.pdf": [("user", "view"), ("owner", "master"), ("user", "")],
        "qpdf__enc-R3,V2,U=view,O=master.pdf": [("user", "view"), ("owner", "master"), ("user", "")],
        "qpdf__enc-R3,V2,O=master.pdf": [("user", ""), ("owner", "master")],
        "qpdf__encrypted-40-bit-R3.pdf": [("user", "623")],
        "qpdf__enc-long-password.pdf": [("user", "asdf asdf asdf asdf asdf asdf qw")],
        "qpdf__encrypted-with-images.pdf": [("user", "")],
        "qpdf__V4.pdf": [("user", "")],
        "qpdf__metadata-crypt-filter.pdf": [("user", "")],
        "qpdf__V4-aes.pdf": [("user", "")],
        "qpdf__V4-aes-clearmeta.pdf": [("user", "")],
        "qpdf__c-r4.pdf": [("user", "user2")],
        "qpdf__short-O-U.pdf": [("user", "19723102477")],
        "qpdf__bad-encryption-length.pdf": [("user", "")],
        "qpdf__20-pages.pdf": [("user", "user"), ("owner", "owner")],
        "pdfium__encrypted.pdf": [("user", "1234"), ("owner", "5678")],
        "pdfium__encrypted_hello_world_r2.pdf": [("user", "h\xf4tel"), ("owner", "\xe2ge")],
        "pdfium__encrypted_hello_world_r3.pdf": [("user", "h\xf4tel"), ("owner", "\xe2ge")],
        "pypdf__libreoffice-writer-password.pdf": [("user", "openpassword"),
                                                   ("owner", "permissionpassword")],
    }
    if not os.path.exists(manifest):
        sys.exit("run from the project root (needs %s)" % manifest)
    for name, tries in sorted(passwords.items()):
        path = os.path.join(CORPUS, name)
        opening = tries[0][1].encode("latin-1").hex()
        for role, password in tries:
            # Latin-1 bytes: PDF passwords of these revisions are PDFDocEncoded.
            password_hex = password.encode("latin-1").hex()
            key, _ = file_key(path, password_hex)
            row = encryption_row(path, opening)
            row.update(case=name, role=role, password=password_hex,
                       expect=key if key else ("bad-padding" if row["R"] == 2 else "bad-hash"))
            row["expect"] = EXPECT_OVERRIDE.get(name, row["expect"])
            rows.append(row)
    return rows


def main():
    with tempfile.TemporaryDirectory() as folder:
        rows = generated_rows(folder) + corpus_rows()
    with open(OUT, "w") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            f.write("\t".join(str(row.get(c, "")) for c in COLUMNS) + "\n")
    print("wrote %d rows to %s" % (len(rows), OUT))


if __name__ == "__main__":
    main()
