#!/usr/bin/python3
"""Filled-area agreement of two SVG pictures of one drawing.

Usage: filled_area_iou.py RSVG_CONVERT OURS.svg PEERS.svg MINIMUM

Filled area only: outlines are taken out of both pictures (every stroke
made "none"). Each picture is then rasterised by rsvg-convert (librsvg) at
1200 pixels wide; its drawn pixels (at least half opaque: the pictures have
no background, and our colours are grey levels of element colours, white
among them) are cropped to their bounding box and sampled onto one 400 x 400
grid, so that the two pictures' scales and offsets do not matter. Prints the intersection over union of the two masks
and exits 0 when it is at least MINIMUM, 1 when it is below, 2 on errors.
"""
import io
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

GRID = 400


def without_strokes(svg):
    with open(svg, encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r'stroke="[^"]*"', 'stroke="none"', text)
    return re.sub(r"stroke\s*:\s*[^;\"']*", "stroke:none", text)


def mask(rsvg, svg):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(without_strokes(svg))
    try:
        png = subprocess.run([rsvg, "-w", "1200", "-b", "none", f.name], check=True, capture_output=True).stdout
    finally:
        os.unlink(f.name)
    image = Image.open(io.BytesIO(png)).convert("RGBA")
    w, h = image.size
    pixels = image.load()
    drawn = [[False] * w for _ in range(h)]
    for y in range(h):
        row = drawn[y]
        for x in range(w):
            row[x] = pixels[x, y][3] >= 128
    xs = [x for y in range(h) for x in range(w) if drawn[y][x]]
    ys = [y for y in range(h) if any(drawn[y])]
    if not xs:
        raise ValueError(svg + ": nothing drawn")
    x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    grid = []
    for j in range(GRID):
        y = y0 + (j + 0.5) * (y1 - y0) / GRID
        for i in range(GRID):
            x = x0 + (i + 0.5) * (x1 - x0) / GRID
            grid.append(drawn[int(y)][int(x)])
    return grid


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    rsvg, ours, peers, minimum = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    try:
        a, b = mask(rsvg, ours), mask(rsvg, peers)
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        print("error:", e, file=sys.stderr)
        return 2
    union = sum(1 for p, q in zip(a, b) if p or q)
    both = sum(1 for p, q in zip(a, b) if p and q)
    iou = both / union if union else 0.0
    print("IoU %.4f" % iou)
    return 0 if iou >= minimum else 1


if __name__ == "__main__":
    sys.exit(main())
