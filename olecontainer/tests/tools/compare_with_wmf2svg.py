#!/usr/bin/python3
"""olecvt's picture of each standard metafile against wmf2svg's (libwmf).

Usage: compare_with_wmf2svg.py OLECVT RSVG_CONVERT WMF2SVG MINIMUM FIXTURE...

For each fixture: olecvt --svg and wmf2svg make the two pictures in a
scratch directory; their filled areas must agree (filled_area_iou, beside
this script) by at least MINIMUM. Exit 0 when all do, 1 when one does not,
77 (skipped) when rsvg-convert or wmf2svg is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filled_area_iou  # noqa: E402


def main():
    if len(sys.argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    olecvt, rsvg, wmf2svg, minimum = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    if not (shutil.which(rsvg) and shutil.which(wmf2svg)):
        print("rsvg-convert or wmf2svg missing: skipped")
        return 77
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for fixture in sys.argv[5:]:
            name = os.path.basename(fixture)
            ours, peers = os.path.join(scratch, name + ".ours.svg"), os.path.join(scratch, name + ".peer.svg")
            subprocess.run([olecvt, "--cdir", scratch, "--out", os.path.join(scratch, "out.json"), "--svg", ours,
                            fixture], check=True)
            subprocess.run([wmf2svg, "-o", peers, fixture], check=True)
            a, b = filled_area_iou.mask(rsvg, ours), filled_area_iou.mask(rsvg, peers)
            union = sum(1 for p, q in zip(a, b) if p or q)
            iou = sum(1 for p, q in zip(a, b) if p and q) / union if union else 0.0
            print("%s: IoU %.4f" % (name, iou))
            if iou < minimum:
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
