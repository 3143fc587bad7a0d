import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools" / "server"))
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from harness import display, server, wine, wine32  # noqa: E402,F401
