#!/usr/bin/env python3
"""scripts/check-layers.py on small trees: it passes the library's own, and
fails with the offending include on a climb, a bare name or an unknown folder."""
import pathlib
import subprocess
import sys
import tempfile

checker, library = sys.argv[1], sys.argv[2]

# (files of the tree, the line the checker must print or None when it passes)
CASES = [
    ({"support/a.h": "", "client/b.cpp": '#include "support/a.h"\n#include <vector>\n'}, None),
    ({"client/b.h": "", "support/a.cpp": '#include <cstdio>\n#include "client/b.h"\n'},
     'zelkwin/support/a.cpp:2: support includes "client/b.h" of the higher layer client'),
    ({"recording/r.h": "", "player/p.h": "", "recording/r.cpp": '#include "player/p.h"\n'},
     'zelkwin/recording/r.cpp:1: recording includes "player/p.h" of the higher layer player'),
    ({"support/a.h": "", "client/b.cpp": '#include "a.h"\n'},
     'zelkwin/client/b.cpp:1: "a.h" without its folder'),
    ({"extras/e.cpp": ""}, "extras/e.cpp: folder extras is in no layer"),
]

failures = 0


def run(root):
    return subprocess.run([sys.executable, checker, str(root)], capture_output=True, text=True)


result = run(library)
if result.returncode != 0:
    print("the library's own tree fails:\n" + result.stdout)
    failures += 1

for files, expected in CASES:
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        result = run(root)
        passed = result.returncode == 0
        if expected is None and not passed:
            print(f"{sorted(files)}: expected to pass, got\n{result.stdout}")
            failures += 1
        elif expected is not None and (passed or expected not in result.stdout.splitlines()):
            print(f"{sorted(files)}: expected {expected!r}, got rc {result.returncode}\n{result.stdout}")
            failures += 1

sys.exit(1 if failures else 0)
