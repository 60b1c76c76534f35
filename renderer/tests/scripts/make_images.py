#!/usr/bin/python3
"""Makes the image fixtures of the renderer's image tests with Pillow.

make_images.py DIR writes into DIR:
  gif_<w>x<h>_<colours>.gif   GIF87a files (flat runs and noise)
  tga_<w>x<h>.tga             run-length TGA files, with tga_<w>x<h>.rgb the
                              rows as Pillow reads them (top row first)
  mip_<w>x<h>.rgba            a random RGBA texture and mip_<w>x<h>.half the
                              RGBA of Image.reduce(2)
"""
import os
import random
import sys

from PIL import Image

GIFS = [(1, 1, 2), (3, 5, 4), (17, 9, 16), (100, 1, 2), (64, 64, 256), (300, 200, 256), (2048, 2048, 256),
        (640, 480, 32)]
TGAS = [(1, 1), (7, 3), (200, 100), (129, 5)]
MIPS = [(64, 32), (2, 2), (16, 8), (34, 18), (130, 6)]


def pixels(w, h, colours, rng):
    """Rows of runs of random length (long flat stretches included)."""
    out = []
    while len(out) < w * h:
        value = rng.randrange(colours)
        run = rng.choice([1, 1, 2, 3, 8, 40, 300, 5000])
        out.extend([value] * run)
    return out[:w * h]


def main():
    d = sys.argv[1]
    rng = random.Random(37)
    for w, h, colours in GIFS:
        im = Image.new("P", (w, h))
        palette = [rng.randrange(256) for _ in range(3 * colours)]
        im.putpalette(palette)
        im.putdata(pixels(w, h, colours, rng))
        im.save(os.path.join(d, "gif_%dx%d_%d.gif" % (w, h, colours)), optimize=False, interlace=False)
    for w, h in TGAS:
        data = bytes(v for p in pixels(w, h, 256, rng) for v in (p, (p * 7) & 255, 255 - p))
        im = Image.frombytes("RGB", (w, h), data)
        name = os.path.join(d, "tga_%dx%d" % (w, h))
        im.save(name + ".tga", compression="tga_rle")
        with open(name + ".rgb", "wb") as f:
            f.write(Image.open(name + ".tga").convert("RGB").tobytes())
    for w, h in MIPS:
        data = bytes(rng.randrange(256) for _ in range(w * h * 4))
        im = Image.frombytes("RGBA", (w, h), data)
        name = os.path.join(d, "mip_%dx%d" % (w, h))
        with open(name + ".rgba", "wb") as f:
            f.write(data)
        with open(name + ".half", "wb") as f:
            # Each channel on its own (Pillow premultiplies RGBA).
            channels = [c.reduce(2) for c in im.split()]
            f.write(Image.merge("RGBA", channels).tobytes())


if __name__ == "__main__":
    main()
