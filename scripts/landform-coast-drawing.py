#!/usr/bin/env python3
"""Writes examples/landform-coast/drawing.json: the points of
terrain/data/coast-xyz.csv (x, y, z in metres) as 3D loci on layer "Coast",
one drawing coordinate per metre.

usage: scripts/landform-coast-drawing.py [STEP]
STEP keeps every STEP-th point of every STEP-th row (default 1: all)."""
import csv
import json
import os
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
step = int(sys.argv[1]) if len(sys.argv) > 1 else 1

with open(os.path.join(root, "terrain", "data", "coast-xyz.csv"), newline="") as f:
    rows = [(round(float(r["x_m"])), round(float(r["y_m"])), round(float(r["z_m"]))) for r in csv.DictReader(f)]
xs = sorted({x for x, _, _ in rows})
ys = sorted({y for _, y, _ in rows})
keepx = set(xs[::step])
keepy = set(ys[::step])
points = [p for p in rows if p[0] in keepx and p[1] in keepy]

# 0.0254 coordinates per inch: one coordinate is a metre.
lines = [
    "{",
    '  "format": "velmora-drawing",',
    '  "version": 1,',
    '  "units": {"unitsPerInch": 1, "scale": 0.0254, "mark": " m"},',
    '  "currentLayer": "Coast",',
    '  "layers": [',
    '    {"type": "layer", "name": "Coast", "scale": 1000000, "members": [',
]
loci = ['      {"type": "locus3D", "points3": [[%d, %d, %d]]}' % p for p in points]
lines.append(",\n".join(loci))
lines += ["    ]}", "  ]", "}"]
out = os.path.join(root, "examples", "landform-coast", "drawing.json")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
json.load(open(out))  # the file must read back
print("%s: %d points" % (out, len(points)))
