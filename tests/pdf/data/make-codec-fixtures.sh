#!/usr/bin/env bash
# Regenerates the codec fixtures in tests/pdf/data/codecs/ with Debian's tools
# (libtiff-tools, libjpeg-turbo-progs, libopenjp2-tools, imagemagick, python3).
# The fixtures are committed; run this only to rebuild them.
#
# Ground truth always comes from an independent decoder (libtiff, ImageMagick,
# OpenJPEG's own tool) or from the lossless source, never from our code.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
corpus="$root/../shared/corpus/images"
out="$here/codecs"
IM=$(command -v convert-im6.q16 || command -v convert)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rm -rf "$out"
mkdir -p "$out/ccitt" "$out/jpeg" "$out/jpx" "$out/lzw"

# Small byte tools: the single strip of a TIFF, every strip as offset:length,
# and row padding forced to zero (libtiff's padding bits are unspecified).
cat > "$tmp/tiff.py" <<'EOF'
import struct, sys

def tags(data):
    e = '<' if data[:2] == b'II' else '>'
    ifd = struct.unpack(e + 'I', data[4:8])[0]
    count = struct.unpack(e + 'H', data[ifd:ifd + 2])[0]
    result = {}
    for i in range(count):
        tag, kind, n, raw = struct.unpack(e + 'HHI4s', data[ifd + 2 + 12 * i: ifd + 14 + 12 * i])
        if kind not in (3, 4):
            continue
        size = 2 if kind == 3 else 4
        fmt = e + ('H' if kind == 3 else 'I')
        if n * size <= 4:
            values = [struct.unpack(fmt, raw[j * size:(j + 1) * size])[0] for j in range(n)]
        else:
            at = struct.unpack(e + 'I', raw)[0]
            values = [struct.unpack(fmt, data[at + j * size: at + (j + 1) * size])[0] for j in range(n)]
        result[tag] = values
    return result

def strips(path):
    data = open(path, 'rb').read()
    t = tags(data)
    return data, list(zip(t[273], t[279]))

cmd = sys.argv[1]
if cmd == 'strip':
    data, s = strips(sys.argv[2])
    assert len(s) == 1, 'expected one strip'
    sys.stdout.buffer.write(data[s[0][0]: s[0][0] + s[0][1]])
elif cmd == 'striplist':
    _, s = strips(sys.argv[2])
    print(','.join('%d:%d' % x for x in s))
elif cmd == 'zeropad':
    columns = int(sys.argv[2])
    data = bytearray(sys.stdin.buffer.read())
    row = (columns + 7) // 8
    if columns % 8:
        mask = (0xFF << (8 - columns % 8)) & 0xFF
        for r in range(0, len(data), row):
            data[r + row - 1] &= mask
    sys.stdout.buffer.write(data)
EOF
py() { python3 "$tmp/tiff.py" "$@"; }
md5() { md5sum | cut -d' ' -f1; }

# --- CCITT fax -------------------------------------------------------------
# Truth: the bits libtiff decodes (tiffcp -c none), min-is-white, which is the
# decoder's output with BlackIs1 true (padding bits set to zero).
ccitt_set() { # name source width height modes...
    local name=$1 src=$2 w=$3 h=$4; shift 4
    tiffcp -c none -r "$h" "$src" "$tmp/$name.tif"
    py strip "$tmp/$name.tif" | py zeropad "$w" > "$tmp/$name.bits"
    gzip -9n < "$tmp/$name.bits" > "$out/ccitt/$name.bits.gz"
    for mode in "$@"; do
        tiffcp -c "$mode" -r "$h" "$tmp/$name.tif" "$tmp/$name-$mode.tif"
        py strip "$tmp/$name-$mode.tif" > "$out/ccitt/$name-${mode//:/-}.fax"
    done
}
# A dithered photo (157 columns: rows end inside a byte; short runs throughout).
ccitt_set dither157 "$corpus/gs__miniswhite-1c-1b.tiff" 157 151 g3 g3:2d g3:fill g3:2d:fill g4
# A band of a scanned form (2453 columns: make-up codes above 1728, long lines).
tiffcrop -U px -X 2453 -Y 120 -m 360,0,0,0 "$corpus/gs__testfax4.tiff" "$tmp/form.tif"
ccitt_set form2453 "$tmp/form.tif" 2453 120 g3 g3:2d g3:fill g4

# Whole corpus G4 images, read in place: file, strip, columns, rows, MD5 of the truth.
# (gs__testfax4.tiff is used re-encoded only: its writer codes zero-length
# horizontal runs and then codes the next row against them as changes, which
# decoders that keep changing elements rather than runs, PDF readers among
# them, do not follow.)
{
    printf 'file\tstrip\tcolumns\trows\tmd5\n'
    for f in pillow__hopper_g4.tif; do
        w=$(tiffinfo "$corpus/$f" | sed -n 's/.*Image Width: \([0-9]*\) Image Length: \([0-9]*\).*/\1/p')
        h=$(tiffinfo "$corpus/$f" | sed -n 's/.*Image Width: \([0-9]*\) Image Length: \([0-9]*\).*/\2/p')
        tiffcp -c none -r "$h" "$corpus/$f" "$tmp/c.tif"
        printf 'images/%s\t%s\t%s\t%s\t%s\n' "$f" "$(py striplist "$corpus/$f")" "$w" "$h" \
            "$(py strip "$tmp/c.tif" | py zeropad "$w" | md5)"
    done
} > "$out/ccitt/corpus.tsv"

# --- LZW -------------------------------------------------------------------
# libtiff's LZW is PDF's LZWDecode with EarlyChange 1.
tiffcp -c lzw -r 120 "$tmp/form.tif" "$tmp/form-lzw.tif"
py strip "$tmp/form-lzw.tif" > "$out/lzw/form2453.lzw"
# A real LZW TIFF with horizontal differencing (TIFF predictor 2), read in place.
{
    printf 'file\tstrips\tcolumns\tcolors\tbits\tpredictor\tmd5\n'
    f=pillow__hopper_lzw.tif
    tiffcp -c none -r 128 "$corpus/$f" "$tmp/l.tif"
    printf 'images/%s\t%s\t128\t3\t8\t2\t%s\n' "$f" "$(py striplist "$corpus/$f")" \
        "$(py strip "$tmp/l.tif" | md5)"
} > "$out/lzw/corpus.tsv"

# --- JPEG ------------------------------------------------------------------
# Source: a 61 x 47 crop of a photo (sizes that are no multiple of the MCU).
"$IM" "$corpus/gs__testimg.jpg" -crop 61x47+80+50 +repage -depth 8 "$tmp/src.ppm"
"$IM" "$tmp/src.ppm" -colorspace gray -depth 8 "$tmp/src.pgm"
"$IM" "$tmp/src.ppm" -depth 8 rgb:"$out/jpeg/source61x47.rgb"
"$IM" "$tmp/src.pgm" -depth 8 gray:"$out/jpeg/source61x47.gray"
cjpeg -quality 85 -baseline "$tmp/src.ppm" > "$out/jpeg/baseline.jpg"
cjpeg -quality 85 -progressive "$tmp/src.ppm" > "$out/jpeg/progressive.jpg"
cjpeg -quality 85 -restart 1 -sample 1x1 "$tmp/src.ppm" > "$out/jpeg/restart.jpg"
cjpeg -quality 85 -grayscale "$tmp/src.pgm" > "$out/jpeg/grey.jpg"
"$IM" "$tmp/src.ppm" -colorspace CMYK -quality 85 "$out/jpeg/cmyk.jpg"
for f in baseline progressive restart; do "$IM" "$out/jpeg/$f.jpg" -depth 8 rgb:"$out/jpeg/$f.rgb"; done
"$IM" "$out/jpeg/grey.jpg" -depth 8 gray:"$out/jpeg/grey.gray"
"$IM" "$out/jpeg/cmyk.jpg" -depth 8 cmyk:"$out/jpeg/cmyk.cmyk"

# Corpus JPEGs: file, width, height, components, MD5 of libjpeg's default
# decoding as ImageMagick gives it (a truncated file is completed by libjpeg).
{
    printf 'file\twidth\theight\tcomponents\tmd5\n'
    for f in gs__testimg.jpg gs__testimgp.jpg pillow__hopper_gray.jpg pillow__truncated_jpeg.jpg pillow__pil_sample_cmyk.jpg; do
        set -- $("$IM" "$corpus/$f" -format '%w %h %[colorspace]' info:)
        case $3 in Gray) n=1 map=gray ;; CMYK) n=4 map=cmyk ;; *) n=3 map=rgb ;; esac
        printf 'images/%s\t%s\t%s\t%s\t%s\n' "$f" "$1" "$2" "$n" \
            "$("$IM" "$corpus/$f" -depth 8 "$map":- 2>/dev/null | md5)"
    done
} > "$out/jpeg/corpus.tsv"

# --- JPEG 2000 -------------------------------------------------------------
# Lossless codings, so the source samples are the truth.
opj_compress -i "$tmp/src.ppm" -o "$out/jpx/rgb.jp2" -n 4 >/dev/null
opj_compress -i "$tmp/src.pgm" -o "$out/jpx/grey.j2k" -n 4 >/dev/null
"$IM" "$corpus/gs__rgb-3c-16b.tiff" -crop 40x30+10+10 +repage -colorspace gray -depth 16 "$tmp/g16.pgm"
tail -c $((40 * 30 * 2)) "$tmp/g16.pgm" > "$out/jpx/grey16.be"
opj_compress -i "$tmp/g16.pgm" -o "$out/jpx/grey16.j2k" -n 3 >/dev/null
# Lossy, checked against ImageMagick's decoding with a tolerance.
opj_compress -i "$tmp/src.ppm" -o "$out/jpx/lossy.jp2" -n 4 -r 20 >/dev/null
"$IM" "$out/jpx/lossy.jp2" -depth 8 rgb:"$out/jpx/lossy.rgb"
# Raw sample planes for the odd layouts: chroma at half size (4:2:0; even
# sizes, as opj_compress reads w x h / 4 samples per plane), 12-bit
# unsigned, 8-bit signed, 1-bit. Each .planes file is what opj_compress read.
python3 - "$out/jpx" <<'EOF'
import sys
d = sys.argv[1]
w, h = 62, 48
sub = bytearray()
for c, (dx, dy) in enumerate([(1, 1), (2, 2), (2, 2)]):
    cw, ch = (w + dx - 1) // dx, (h + dy - 1) // dy
    sub += bytes(((x * 7 + y * 3 + c * 50) % 256) for y in range(ch) for x in range(cw))
open(d + '/sub420.planes', 'wb').write(sub)
v12 = bytearray()
for y in range(24):
    for x in range(32):
        v = (x * 131 + y * 61) % 4096
        v12 += bytes([v >> 8, v & 255])
open(d + '/u12.planes', 'wb').write(v12)
s8 = bytes(((x * 9 + y * 5) % 256) for y in range(24) for x in range(32))
open(d + '/s8.planes', 'wb').write(s8)
b1 = bytes(((x // 3 + y // 2) % 2) for y in range(24) for x in range(32))
open(d + '/u1.planes', 'wb').write(b1)
EOF
cp "$out/jpx/sub420.planes" "$tmp/sub420.raw"
opj_compress -i "$tmp/sub420.raw" -F 62,48,3,8,u@1x1:2x2:2x2 -o "$out/jpx/sub420.j2k" -n 3 >/dev/null
cp "$out/jpx/u12.planes" "$tmp/u12.raw"
opj_compress -i "$tmp/u12.raw" -F 32,24,1,12,u -o "$out/jpx/u12.j2k" -n 3 >/dev/null
cp "$out/jpx/s8.planes" "$tmp/s8.raw"
opj_compress -i "$tmp/s8.raw" -F 32,24,1,8,s -o "$out/jpx/s8.j2k" -n 3 >/dev/null
cp "$out/jpx/u1.planes" "$tmp/u1.raw"
opj_compress -i "$tmp/u1.raw" -F 32,24,1,1,u -o "$out/jpx/u1.j2k" -n 3 >/dev/null

ls -l "$out"/*
