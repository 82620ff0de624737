#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds the built site folder to what the server and the browser rely on,
and weighs what a browser fetches before it shows the board.

  check_site.py SITE_DIR [--budget-kib N]

The server serves a file by its exact name and forever, so a name must be
its content's hash, a gzip twin must hold the same bytes, and every name the
page refers to must be in the folder. The first view is index.html, the
script, the style sheet, the engine and the 1x pictures, each as served
(the gzip twin where there is one).
"""

import argparse
import gzip
import hashlib
import os
import re
import sys

COMPRESSIBLE = {".js", ".mjs", ".css", ".html", ".json", ".wasm", ".svg"}
ALLOWED = {".html", ".js", ".mjs", ".css", ".wasm", ".png", ".svg", ".webp", ".ico", ".json",
           ".ogg", ".opus", ".mp3", ".wav", ".webmanifest", ".txt"}
HASHED = re.compile(r"^([A-Za-z0-9_-]+)\.([0-9a-f]{12})(\.[a-z0-9]+)$")
REFERENCE = re.compile(r"[A-Za-z0-9_-]+\.[0-9a-f]{12}\.(?:" +
                       "|".join(e[1:] for e in sorted(ALLOWED)) + r")\b")

problems = []


def problem(text):
    problems.append(text)


def read(site, name):
    with open(os.path.join(site, name), "rb") as f:
        return f.read()


def check_names(site, names):
    """Flat, hashed, twinned."""
    for name in sorted(names):
        path = os.path.join(site, name)
        if not os.path.isfile(path) or os.path.islink(path):
            problem(f"{name} is not a plain file; the site is flat")
            continue
        if name == "index.html":
            continue
        base = name[:-3] if name.endswith(".gz") else name
        match = HASHED.match(base)
        if not match:
            problem(f"{name} is not NAME.HASH.EXT")
            continue
        ext = match.group(3)
        if ext not in ALLOWED:
            problem(f"{name} has an extension the server does not serve")
        if name.endswith(".gz"):
            if ext not in COMPRESSIBLE:
                problem(f"{name} is a twin of a type that is not compressed")
            elif base not in names:
                problem(f"{name} has no plain file beside it")
            elif gzip.decompress(read(site, name)) != read(site, base):
                problem(f"{name} does not hold the bytes of {base}")
            continue
        digest = hashlib.sha256(read(site, name)).hexdigest()[:12]
        if digest != match.group(2):
            problem(f"{name} holds content whose hash begins {digest}")
        if ext in COMPRESSIBLE and name + ".gz" not in names:
            problem(f"{name} has no gzip twin")


def check_page(site, names):
    """index.html keeps to the policy and names files that exist."""
    if "index.html" not in names:
        problem("index.html is missing")
        return
    html = read(site, "index.html").decode("utf-8")
    lowered = html.lower()
    wanted = [
        ('<html lang="en"', "the page's language"),
        ('<meta name="viewport" content="width=device-width, initial-scale=1">', "the viewport"),
        ('<meta name="description"', "a description"),
        ('<meta name="theme-color"', "a theme colour"),
        ('<link rel="icon"', "an icon"),
        ('<script type="module" src="', "the script as a module"),
        ('<link rel="stylesheet" href="', "the style sheet"),
    ]
    for text, what in wanted:
        if text not in lowered:
            problem(f"index.html lacks {what} ({text})")
    if "{{" in html or "}}" in html:
        problem("index.html keeps a placeholder the build did not fill")
    for tag in re.findall(r"<script\b[^>]*>", lowered):
        if "src=" not in tag:
            problem("index.html has an inline script")
    if "<style" in lowered or re.search(r"<[^>]*\s(style|on[a-z]+)\s*=", lowered):
        problem("index.html has inline style or an event handler attribute")
    for link in re.findall(r"""(?:src|href)\s*=\s*["']([^"']*)["']""", html):
        if link.startswith("data:"):
            continue
        if "//" in link or link.lstrip("./") not in names:
            problem(f"index.html refers to {link}, which the site does not serve")


def check_references(site, names):
    """A name in the page, its script or its style that the folder lacks is a
    file the browser will never get: the build mixed up two generations."""
    for name in sorted(names):
        if name == "index.html" or re.search(r"\.(js|mjs|css)$", name):
            text = read(site, name).decode("utf-8", "replace")
            for reference in sorted(set(REFERENCE.findall(text))):
                if reference not in names:
                    problem(f"{name} refers to {reference}, which is not in the folder")


def served(site, names, name):
    twin = name + ".gz"
    return len(read(site, twin if twin in names else name))


def first_view(site, names):
    """What the board needs before it shows: no sound, and the pictures at 1x
    (a dense screen fetches the 2x set instead)."""
    html = read(site, "index.html").decode("utf-8")
    parts = {"index.html": served(site, names, "index.html")}
    script = re.search(r'<script type="module" src="([^"]+)"', html)
    style = re.search(r'<link rel="stylesheet" href="([^"]+)"', html)
    for match in (script, style):
        if match and match.group(1) in names:
            parts[match.group(1)] = served(site, names, match.group(1))
    for name in names:
        if name.endswith(".gz"):
            continue
        stem = name.split(".")[0]
        picture = name.endswith((".png", ".webp"))
        if stem.startswith("brisko_engine") or (picture and not stem.endswith("-2x")):
            parts[name] = served(site, names, name)
    return parts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--budget-kib", type=float, default=200)
    args = parser.parse_args()
    names = set(os.listdir(args.site))
    check_names(args.site, names)
    check_page(args.site, names)
    check_references(args.site, names)
    for required in ("brisko_engine", "main", "style", "board", "die1", "piece-red", "music"):
        if not any(n.split(".")[0] == required for n in names):
            problem(f"no file named {required}.HASH.* in the site")
    if "index.html" in names:
        parts = first_view(args.site, names)
        total = sum(parts.values())
        for name, size in sorted(parts.items(), key=lambda p: -p[1]):
            print(f"{size:8d}  {name}")
        print(f"{total:8d}  first view, as served ({total / 1024:.1f} KiB of {args.budget_kib:g} KiB)")
        if total > args.budget_kib * 1024:
            problem(f"the first view weighs {total / 1024:.1f} KiB, over {args.budget_kib:g} KiB")
    for text in problems:
        print(f"FAIL {text}")
    print("the site folder is in order" if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
