#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The site folder's writer (web/site/make_site.py) on small made-up inputs:
names by content, twins, filled index.html, stale files removed, unchanged
files left alone, and the refusals that keep the page within its policy.
Then the checker of the built folder (check_site.py) on a folder so written
and broken in each way it must notice."""

import gzip
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.environ.get("BRISKO_MAKE_SITE") or os.path.join(
    os.path.dirname(__file__), "..", "..", "web", "site", "make_site.py")
CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_site.py")

TEMPLATE = """<!DOCTYPE html>
<html lang="en"><head>
<link rel="stylesheet" href="{{style.css}}">
<script type="module" src="{{main.js}}"></script>
</head><body><img src="{{board.png}}" alt=""></body></html>
"""


def short_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


class Site(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.files = {
            "board.png": b"\x89PNG board",
            "engine.wasm": b"\0asm engine",
            "main.js": b"console.log(1)",
            "style.css": b"body{background:url(board.png)}",
            "index.html": TEMPLATE.encode(),
        }
        self.write_inputs()

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write_inputs(self):
        for name, data in self.files.items():
            with open(self.path(name), "wb") as f:
                f.write(data)

    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)

    def build(self):
        names = self.run_script("names", "--json", self.path("n.json"), "--ts", self.path("n.ts"),
                                "--css", f"{self.path('style.css')}={self.path('style.out.css')}",
                                f"board.png={self.path('board.png')}",
                                f"engine.wasm={self.path('engine.wasm')}")
        if names.returncode != 0:
            return names
        return self.run_script("site", "--names", self.path("n.json"), "--template", self.path("index.html"),
                               "--out", self.path("site"), f"main.js={self.path('main.js')}")

    def test_names_twins_and_page(self):
        result = self.build()
        self.assertEqual(result.returncode, 0, result.stderr)
        board = f"board.{short_hash(self.files['board.png'])}.png"
        css = f"body{{background:url({board})}}".encode()
        style = f"style.{short_hash(css)}.css"
        main = f"main.{short_hash(self.files['main.js'])}.js"
        wasm = f"engine.{short_hash(self.files['engine.wasm'])}.wasm"
        self.assertEqual(sorted(os.listdir(self.path("site"))),
                         sorted(["index.html", board, style, style + ".gz", main, main + ".gz",
                                 wasm, wasm + ".gz"]))
        site = self.path("site")
        with open(os.path.join(site, style), "rb") as f:
            self.assertEqual(f.read(), css)
        for twin in (style, main, wasm):
            with open(os.path.join(site, twin + ".gz"), "rb") as f:
                packed = f.read()
            with open(os.path.join(site, twin), "rb") as f:
                self.assertEqual(gzip.decompress(packed), f.read())
            self.assertEqual(packed[4:8], b"\0\0\0\0", "a twin carries a time stamp")
            self.assertEqual(packed[3] & 0x08, 0, "a twin carries a file name")
        with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
            html = f.read()
        self.assertIn(f'href="{style}"', html)
        self.assertIn(f'src="{main}"', html)
        self.assertIn(f'src="{board}"', html)
        with open(self.path("n.ts"), encoding="utf-8") as f:
            module = f.read()
        for logical, hashed in (("board.png", board), ("engine.wasm", wasm), ("style.css", style)):
            self.assertIn(f'"{logical}": "{hashed}",', module)
        self.assertIn("} as const;", module)
        with open(self.path("n.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["board.png"]["file"], board)

    def test_rebuild_replaces_changed_and_keeps_unchanged(self):
        self.assertEqual(self.build().returncode, 0)
        site = self.path("site")
        wasm = f"engine.{short_hash(self.files['engine.wasm'])}.wasm"
        old_main = f"main.{short_hash(self.files['main.js'])}.js"
        os.utime(os.path.join(site, wasm), (1000, 1000))
        with open(os.path.join(site, "left-over.txt"), "w") as f:
            f.write("from an older build")
        self.files["main.js"] = b"console.log(2)"
        self.write_inputs()
        self.assertEqual(self.build().returncode, 0)
        names = set(os.listdir(site))
        self.assertNotIn(old_main, names)
        self.assertNotIn(old_main + ".gz", names)
        self.assertNotIn("left-over.txt", names)
        self.assertIn(f"main.{short_hash(b'console.log(2)')}.js", names)
        self.assertEqual(os.stat(os.path.join(site, wasm)).st_mtime, 1000, "an unchanged file was rewritten")

    def test_refusals(self):
        cases = [
            ("inline script", "index.html", TEMPLATE.replace("</head>", "<script>alert(1)</script></head>")),
            ("style element", "index.html", TEMPLATE.replace("</head>", "<style>p{}</style></head>")),
            ("style attribute", "index.html", TEMPLATE.replace("<body>", '<body style="margin:0">')),
            ("event handler", "index.html", TEMPLATE.replace("<body>", '<body onload="go()">')),
            ("other origin", "index.html", TEMPLATE.replace("{{main.js}}", "https://cdn.example/x.js")),
            ("unknown name", "index.html", TEMPLATE.replace("{{board.png}}", "{{bored.png}}")),
            ("style sheet's unknown picture", "style.css", "body{background:url('floor.png')}"),
        ]
        for what, name, text in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.files[name] = text.encode()
                self.write_inputs()
                result = self.build()
                self.assertNotEqual(result.returncode, 0, what)
                self.assertIn("make_site.py:", result.stderr)
                self.assertFalse(os.path.exists(self.path("site/index.html")), what)

    def test_refused_names(self):
        for pair in ("../board.png=x", "board=x", "index.html=x", "tool.exe=x", "board.png"):
            with self.subTest(pair):
                result = self.run_script("names", "--json", self.path("n.json"), "--ts", self.path("n.ts"),
                                         pair.replace("=x", f"={self.path('board.png')}"))
                self.assertNotEqual(result.returncode, 0)
                self.assertFalse(os.path.exists(self.path("n.ts")))


PAGE = """<!DOCTYPE html>
<html lang="en"><head>
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="description" content="a game">
<meta name="theme-color" content="#60681c">
<link rel="icon" href="{{icon.png}}">
<link rel="stylesheet" href="{{style.css}}">
<script type="module" src="{{main.js}}"></script>
</head><body></body></html>
"""


class Checker(unittest.TestCase):
    """A folder the writer made passes; each fault below must fail it."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        inputs = {
            "index.html": PAGE.encode(),
            "style.css": b"body{background:url(board.webp)}",
            "board.webp": b"RIFF board",
            "icon.png": b"\x89PNG icon",
            "music.mp3": b"ID3 music",
            "brisko_engine.mjs": b"export default 1",
            "brisko_engine.wasm": b"\0asm",
            "die1.webp": b"RIFF die",
            "piece-red.webp": b"RIFF piece",
        }
        for name, data in inputs.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)
        self.names = {"board.webp", "icon.png", "music.mp3", "brisko_engine.mjs", "brisko_engine.wasm",
                      "die1.webp", "piece-red.webp"}
        p = lambda name: os.path.join(self.dir, name)
        args = [sys.executable, SCRIPT, "names", "--json", p("n.json"), "--ts", p("n.ts"),
                "--css", f"{p('style.css')}={p('style.out.css')}"] + [f"{n}={p(n)}" for n in sorted(self.names)]
        subprocess.run(args, check=True)
        with open(p("n.json"), encoding="utf-8") as f:
            engine = json.load(f)["brisko_engine.mjs"]["file"]
        with open(p("main.js"), "w", encoding="utf-8") as f:
            f.write(f'import("./{engine}")')
        self.site = p("site")
        subprocess.run([sys.executable, SCRIPT, "site", "--names", p("n.json"), "--template", p("index.html"),
                        "--out", self.site, f"main.js={p('main.js')}"], check=True)

    def tearDown(self):
        self.tmp.cleanup()

    def check(self, *extra):
        return subprocess.run([sys.executable, CHECK, self.site, *extra], capture_output=True, text=True)

    def find(self, prefix, suffix=""):
        return next(n for n in sorted(os.listdir(self.site)) if n.startswith(prefix) and n.endswith(suffix))

    def test_written_folder_passes_and_is_weighed(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("first view, as served", result.stdout)
        self.assertNotIn("music", result.stdout.split("first view")[0], "a sound was counted in the first view")

    def test_faults(self):
        def rewrite(name, data):
            with open(os.path.join(self.site, name), "wb") as f:
                f.write(data)

        faults = [
            ("content changed under its name", lambda: rewrite(self.find("board."), b"RIFF other"),
             "holds content whose hash"),
            ("twin missing", lambda: os.remove(os.path.join(self.site, self.find("style.") + ".gz")),
             "has no gzip twin"),
            ("twin of other bytes", lambda: rewrite(self.find("main.") + ".gz", gzip.compress(b"x")),
             "does not hold the bytes"),
            ("sub-folder", lambda: os.mkdir(os.path.join(self.site, "extra")), "not a plain file"),
            ("unhashed file", lambda: rewrite("notes.txt", b"hello"), "is not NAME.HASH.EXT"),
            ("served type not allowed", lambda: rewrite(
                "tool.%s.exe" % short_hash(b"MZ"), b"MZ"), "extension the server does not serve"),
            ("engine's module gone", lambda: os.remove(os.path.join(self.site, self.find("brisko_engine.", ".mjs"))),
             "refers to brisko_engine"),
            ("inline script", lambda: rewrite("index.html", PAGE.replace("<body>", "<body><script>x()</script>")
                                              .replace("{{", "").replace("}}", "").encode()), "inline script"),
        ]
        for what, breakage, expected in faults:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                breakage()
                result = self.check()
                self.assertNotEqual(result.returncode, 0, what)
                self.assertIn(expected, result.stdout, what)

    def test_budget(self):
        self.assertEqual(self.check("--budget-kib", "2").returncode, 0)
        result = self.check("--budget-kib", "0.1")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("over 0.1 KiB", result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
