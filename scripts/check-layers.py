#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Fails when a file of src/ includes a header of a folder its layer may not use.

Each folder's row names the folders it may include besides its own; the libraries of
src/CMakeLists.txt link the same way. A folder without a row, or an include of one, fails
too, so a new folder is placed in the layers before it is used.
  scripts/check-layers.py [SOURCE_ROOT]   (default: src/ beside this script)
"""
import os
import re
import sys

CORE = {"core", "save"}
BODY = CORE | {"body"}
LEVEL = BODY | {"level"}
RULES = LEVEL | {"rules"}
NET = BODY | {"net"}
VIEW = RULES | NET | {"audio", "net/client"}
LAYERS = {
    "core": set(),
    "save": {"core"},
    "body": CORE,
    "model": CORE,
    "level": LEVEL,
    "rules": RULES,
    "bots": RULES,
    "audio": RULES,
    "net": NET,
    "net/client": NET,
    "net/server": RULES | NET | {"bots"},
    "view": VIEW,
    "flow": VIEW | {"view", "net/server", "bots"},
    "render": VIEW | {"view", "net/server", "bots", "flow", "model"},
}

# Includes that go the wrong way today, each until the header it needs moves below the
# includer. One that is no longer there is reported, so the line can go.
KNOWN = {
    # A racer's record from its block takes the rules' crash time.
    ("net/StateBlock.cpp", "rules/PlayerRules.h"),
    # The music follows the screen; the screen's numbers live with the screens.
    ("audio/SoundCues.h", "view/ScreenState.h"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The layer folder of a path relative to src/ (render/ and all below it are one)."""
    parts = path.split("/")[:-1]
    if not parts:
        return ""
    if parts[0] == "render":
        return "render"
    if parts[0] == "net" and len(parts) > 1 and parts[1] in ("client", "server"):
        return "net/" + parts[1]
    return parts[0]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    if not os.path.isdir(root):
        print(f"usage: {sys.argv[0]} [SOURCE_ROOT]  (no folder '{root}')", file=sys.stderr)
        return 2
    wrong = []
    seen = set()
    for top, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".h", ".hpp", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")
            source = folder_of(rel)
            if source not in LAYERS:
                wrong.append(f"{rel}: folder '{source}' has no layer")
                continue
            with open(os.path.join(top, name), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    header = match.group(1)
                    target = folder_of(header)
                    if target == source or target in LAYERS[source]:
                        continue
                    if (rel, header) in KNOWN:
                        seen.add((rel, header))
                        continue
                    if target not in LAYERS:
                        wrong.append(f"{rel}:{number}: {header}: folder '{target}' has no layer")
                    else:
                        wrong.append(f"{rel}:{number}: {source}/ may not include {header}")
    for rel, header in sorted(KNOWN - seen):
        print(f"note: {rel} no longer includes {header}; its line in KNOWN can go")
    if wrong:
        print("includes that go against the layers:")
        print("\n".join(wrong))
        return 1
    print("every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
