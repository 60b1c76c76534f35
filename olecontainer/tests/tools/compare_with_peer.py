#!/usr/bin/python3
"""olecvt's picture of each metafile against another program's.

Usage: compare_with_peer.py OLECVT RSVG_CONVERT WMF2SVG EMF2SVG_CONV MINIMUM
                            [--set SECTION_KEY=VALUE]... FIXTURE...

For each fixture olecvt --svg makes our picture and the peer makes its own:
wmf2svg (libwmf) for standard metafiles (.wmf), emf2svg-conv (libemf2svg)
for enhanced ones (.emf). Their filled areas must agree (filled_area_iou,
beside this script) by at least MINIMUM. Exit 0 when all do, 1 when one
does not, 77 (skipped) when a program needed is missing. Each --set goes
to olecvt as it stands.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filled_area_iou  # noqa: E402


def peer_command(fixture, wmf2svg, emf2svg, out):
    if fixture.lower().endswith(".emf"):
        return [emf2svg, "-i", fixture, "-o", out]
    return [wmf2svg, "-o", out, fixture]


def main():
    if len(sys.argv) < 7:
        print(__doc__, file=sys.stderr)
        return 2
    olecvt, rsvg, wmf2svg, emf2svg, minimum = sys.argv[1:5] + [float(sys.argv[5])]
    rest = sys.argv[6:]
    settings, fixtures = [], []
    while rest:
        if rest[0] == "--set" and len(rest) > 1:
            settings += rest[:2]
            rest = rest[2:]
        else:
            fixtures.append(rest.pop(0))
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for fixture in fixtures:
            name = os.path.basename(fixture)
            ours, peers = os.path.join(scratch, name + ".ours.svg"), os.path.join(scratch, name + ".peer.svg")
            command = peer_command(fixture, wmf2svg, emf2svg, peers)
            if not (shutil.which(rsvg) and shutil.which(command[0])):
                print("rsvg-convert or %s missing: skipped" % os.path.basename(command[0]))
                return 77
            subprocess.run([olecvt] + settings + ["--cdir", scratch, "--out", os.path.join(scratch, "out.json"),
                                                  "--svg", ours, fixture], check=True, stderr=subprocess.DEVNULL)
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            a, b = filled_area_iou.mask(rsvg, ours), filled_area_iou.mask(rsvg, peers)
            union = sum(1 for p, q in zip(a, b) if p or q)
            iou = sum(1 for p, q in zip(a, b) if p and q) / union if union else 0.0
            print("%s: IoU %.4f" % (name, iou))
            if iou < minimum:
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
