#!/usr/bin/env python3
"""Draws the demo catalogue's application icons (icons/<id>.ico, 16, 32 and 48 pixels) with ImageMagick.

The outputs are committed; run this again only after changing the catalogue's applications.
"""

import hashlib
import json
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent


def colour(seed: str, salt: str) -> str:
    digest = hashlib.md5((salt + seed).encode()).digest()
    return "#%02x%02x%02x" % (64 + digest[0] % 160, 64 + digest[1] % 160, 64 + digest[2] % 160)


def main():
    apps = json.loads((HERE / "catalogue.json").read_text(encoding="utf-8"))["apps"]
    out = HERE / "icons"
    out.mkdir(exist_ok=True)
    for app in apps:
        letter = app["name"][0].upper()
        target = out / f"{app['id']}.ico"
        # A rounded tile in the application's own colour, a lighter band, and its initial.
        subprocess.run([
            "convert", "-size", "48x48", "xc:none",
            "-fill", colour(app["id"], "tile"), "-draw", "roundrectangle 2,2 45,45 9,9",
            "-fill", colour(app["id"], "band"), "-draw", "rectangle 2,30 45,38",
            "-fill", "white", "-font", "DejaVu-Sans-Bold", "-pointsize", "28", "-gravity", "center",
            "-annotate", "+0-3", letter,
            "-define", "icon:auto-resize=48,32,16", "-strip", str(target)], check=True)


if __name__ == "__main__":
    main()
