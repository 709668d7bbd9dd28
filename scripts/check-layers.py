#!/usr/bin/env python3
"""Fails when a file of zelkwin/ includes one of a higher layer.

Each folder of zelkwin/ is a layer; a file may include its own layer's
headers and those of the layers below it, never one above. Includes name
their folder ("client/pens.h") from the one include root, zelkwin/; a bare
name of a library header is an error too, as it hides which layer it reaches.
"""
import pathlib
import re
import sys

# Lowest first.
LAYERS = [
    "protocol",   # the window record and request event the shell shares
    "platform",   # the seam to the windowing system
    "support",    # numbers, texts, settings, messages, the shell link, the routine boundary
    "surface",    # the drawing seam and its backends
    "window",     # the window table and the mapping arithmetic on a record
    "recording",  # the routine table, the writer, blocks, leftovers
    "client",     # the drawing and asking routines
    "player",     # the replay of a recording through the client routines
    "device",     # the shell's set-up of devices and the link
    "load",       # load.cpp: the shared library's start
]

# Known climbs, as (file, included header): none.
ALLOWED = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(relative):
    parts = relative.parts
    return parts[0] if len(parts) > 1 else relative.stem


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).parent.parent / "zelkwin"
    rank = {name: i for i, name in enumerate(LAYERS)}
    headers = {p.relative_to(root).as_posix() for p in root.rglob("*.h")}
    bare = {pathlib.PurePosixPath(h).name for h in headers}
    problems = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(root)
        layer = layer_of(relative)
        if layer not in rank:
            problems.append(f"{relative}: folder {layer} is in no layer")
            continue
        text = path.read_text()
        for match in INCLUDE.finditer(text):
            name = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            where = f"zelkwin/{relative.as_posix()}:{line}"
            if "/" not in name:
                if name in bare:
                    problems.append(f'{where}: "{name}" without its folder')
                continue
            if name not in headers:
                continue  # a public or system header
            target = layer_of(pathlib.PurePosixPath(name))
            if rank[target] > rank[layer] and (relative.as_posix(), name) not in ALLOWED:
                problems.append(f'{where}: {layer} includes "{name}" of the higher layer {target}')
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} include(s) against the order " + " < ".join(LAYERS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
