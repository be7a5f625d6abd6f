#!/usr/bin/env python3
"""Writes a front end of about 2 MB into FOLDER, like a built one: a page, a large script, a
stylesheet and an image that does not compress. The page reports when it has painted.
Usage: make_bundle.py FOLDER"""
import random
import sys
from pathlib import Path

folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
generator = random.Random(7)
functions = []
for i in range(10500):
    words = " + ".join(f"'{generator.choice(['alpha', 'beta', 'gamma', 'delta'])}{generator.randrange(1000)}'"
                       for _ in range(6))
    functions.append(f"export function part{i}(x) {{ return x + {i} + {words}.length; }}\n")
(folder / "app.js").write_text("".join(functions) +
                               "window.parts = part1(1) + part10499(2);\n")
(folder / "style.css").write_text("".join(f".c{i} {{ margin: {i % 17}px; color: #{i % 4096:03x}; }}\n"
                                          for i in range(6000)))
(folder / "noise.bin").write_bytes(generator.randbytes(400 * 1024))
(folder / "index.html").write_text("""<!doctype html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="style.css">
<script type="module" src="app.js"></script></head>
<body><p>bundle</p><script>
addEventListener('load', async () => {
  await fetch('noise.bin').then((r) => r.arrayBuffer());
  requestAnimationFrame(() => requestAnimationFrame(() => {
    fetch('http://127.0.0.1:47814/report', { method: 'POST',
      body: JSON.stringify({ paintedEpochMs: Date.now(), parts: window.parts }) });
  }));
});
</script></body></html>
""")
