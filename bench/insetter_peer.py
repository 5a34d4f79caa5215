# The peer for insetter_bench: the same wavy ring (radius 1e8, 7 waves of a
# fifth of that, corners rounded to whole coordinates) grown by 1e7 with
# mitred corners by shapely's buffer (Debian python3-shapely), processor
# time per count. Run by hand, never in CI:
#   /usr/bin/python3 bench/insetter_peer.py [vertices ...]
import math, sys, time
from shapely.geometry import Polygon, LineString
R = 1e8
for n in [int(a) for a in sys.argv[1:]] or [10000, 100000, 300000, 1000000]:
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = R * (1 + 0.2 * math.sin(7 * a))
        pts.append((float(round(r * math.cos(a))), float(round(r * math.sin(a)))))
    poly = Polygon(pts)
    t0 = time.process_time()
    g = poly.buffer(1e7, join_style=2)
    t1 = time.process_time()
    g2 = poly.buffer(1e7, join_style=2, mitre_limit=1e9)
    t2 = time.process_time()
    print(f"{n:9d} closed buffer mitre(5): {t1-t0:7.3f} s area {g.area:.6e}; mitre(unlimited): {t2-t1:7.3f} s area {g2.area:.6e}", flush=True)
