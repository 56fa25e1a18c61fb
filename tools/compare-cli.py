#!/usr/bin/env python3
"""Runs two zelmar-cli builds on the same table of command lines and reports
every difference in exit status, standard output, standard error or the files
left in the folder.

  tools/compare-cli.py OLD/zelmar-cli NEW/zelmar-cli

Each case runs in a fresh folder holding the example coil pair (h.csv,
h_Range.csv) and a 9 x 5 x 9 grid variant (g.csv, g_Range.csv)."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")

CASES = [
    [], ["--help"], ["-h"], ["calc", "--help"], ["point", "-h"], ["map", "--help"], ["stats", "-h"],
    ["--help", "map"], ["bogus"], ["bogus", "--help"], ["--unit", "tesla"],
    ["calc"], ["calc", "h.csv"], ["calc", "h.csv", "x.csv"], ["calc", "h.csv", "--comma"],
    ["calc", "h.csv", "--unit", "tesla", "--results", "t.csv"], ["calc", "h.csv", "--unit=tesla"],
    ["calc", "h.csv", "--unit", "kelvin"], ["calc", "h.csv", "--unit"], ["calc", "h.csv", "--results"],
    ["calc", "h.csv", "--results", ""], ["calc", "h.csv", "--results="], ["calc", "h.csv", "--decimal-separator", ","],
    ["calc", "h.csv", "--decimal-separator", "ab"], ["calc", "h.csv", "--decimal-separator", "ж"],
    ["calc", "h.csv", "--frobnicate"], ["calc", "h.csv", "-x"], ["calc", "--", "h.csv"],
    ["calc", "h.csv", "--unit", "gauss", "--unit", "tesla"], ["calc", "none.csv"], ["calc", "."],
    ["calc", "/dev/null"], ["calc", "h.csv", "--results", "/dev/full"], ["calc", "g.csv", "--comma"],
    ["--unit", "tesla", "calc", "h.csv"], ["calc", "h.csv", "--comma=1"],
    ["point", "h.csv", "0.05", "0", "-0.1"], ["point", "h.csv", "-0.05", "0", "0", "--unit", "tesla"],
    ["point", "h.csv", "-.05", "0", "+0"], ["point", "h.csv", "-,05", "0", "0", "--decimal-separator", ","],
    ["point", "h.csv", "0", "0"], ["point", "h.csv", "0", "0", "0", "--comma"],
    ["point", "h.csv", "0", "0", "0", "--results", "r.csv"], ["point", "h.csv", "abc", "0", "0"],
    ["point", "h.csv", "0.5", "0.5", "0.136"], ["point", "h.csv", "1e5000", "0", "0"],
    ["point", "h.csv", "-", "0", "0"], ["point", "h.csv", "-e5", "0", "0"],
    ["stats", "g.csv"], ["stats", "g.csv", "--unit", "tesla"], ["stats", "g.csv", "--decimal-separator", ","],
    ["stats", "g.csv", "extra.csv"], ["stats"], ["stats", "none.csv"], ["stats", "g.csv", "--plane", "xy"],
    ["map", "g.csv"], ["map", "g.csv", "-o", "m.png"], ["map", "g.csv", "-o", "m.svg", "--plane", "yz", "--level", "1",
     "--quantity", "dev", "--scale", "-5:5"], ["map", "g.csv", "-o", "m.svg", "--scale", "-.5:.5"],
    ["map", "g.csv", "-o", "m.svg", "--plane", "xz", "--level", "6"], ["map", "g.csv", "-o", "m.png", "--quantity", "H"],
    ["map", "g.csv", "-o", "m.png", "--plane", "xx"], ["map", "none.csv", "-o", "m.png"],
    ["map", "g.csv", "-o", "no/such/m.png"], ["map", "g.csv", "-o"], ["map", "g.csv", "--output", ""],
    ["map", "g.csv", "-o", "m.svg", "--size", "300x200", "--no-contours"], ["map", "g.csv", "-o", "m.svg", "--size", "3x2"],
    ["map", "g.csv", "-o", "m.svg", "--size", "300"], ["map", "g.csv", "-o", "m.svg", "--size", "ax200"],
    ["map", "g.csv", "-o", "m.svg", "--scale", "5:1"], ["map", "g.csv", "-o", "m.svg", "--scale", "5"],
    ["map", "g.csv", "-o", "m.svg", "--level", "0"], ["map", "g.csv", "-o", "m.svg", "--level", "x"],
    ["map", "g.csv", "-o", "m.svg", "--unit", "tesla", "--quantity", "bz"], ["map", "g.csv", "-o", "m.svg", "--comma"],
    ["map", "g.csv", "h.csv", "-o", "m.svg"],
]


def folder():
    d = tempfile.mkdtemp(prefix="zcmp")
    for name in ("helmholtz_square.csv", "helmholtz_square_Range.csv"):
        shutil.copy(os.path.join(EXAMPLES, name), os.path.join(d, name.replace("helmholtz_square", "h")))
    shutil.copy(os.path.join(d, "h.csv"), os.path.join(d, "g.csv"))
    with open(os.path.join(d, "h_Range.csv"), "rb") as f:
        header = f.read().split(b"\r\n")[0]
    with open(os.path.join(d, "g_Range.csv"), "wb") as f:
        f.write(header + b"\r\n-0.2;0.2;0.05;-0.1;0.1;0.05;-0.2;0.2;0.05")
    return d


def run(program, args):
    d = folder()
    try:
        p = subprocess.run([program] + args, cwd=d, capture_output=True, timeout=120,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        files = {}
        for base, _, names in os.walk(d):
            for n in names:
                path = os.path.join(base, n)
                with open(path, "rb") as f:
                    files[os.path.relpath(path, d)] = f.read()
        return p.returncode, p.stdout, p.stderr, files
    finally:
        shutil.rmtree(d)


def main():
    old, new = sys.argv[1], sys.argv[2]
    differences = 0
    for args in CASES:
        a, b = run(old, args), run(new, args)
        for what, x, y in zip(("status", "stdout", "stderr", "files"), a, b):
            if x != y:
                differences += 1
                if what == "files":
                    x = {k: len(v) for k, v in x.items()}
                    y = {k: len(v) for k, v in y.items()}
                print(f"{args}: {what}\n  old: {x!r}\n  new: {y!r}")
    print(f"{len(CASES)} command lines, {differences} differences")
    return 1 if differences else 0


sys.exit(main())
