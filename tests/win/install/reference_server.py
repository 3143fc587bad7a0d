"""The reference product server for the install tests: the demo catalogue, publishing only what the test
puts into $KESTROVA_PUBLISHED_DIR (the kit, the plug-in and the setup under their published names) and the signed builds' variants from
$KESTROVA_SIGNED_VARIANTS, and
logging to $KESTROVA_SERVER_LOG. Called by tests/win/with_server as `reference_server.py --port 0`.
"""
import os
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[3]
published = os.environ["KESTROVA_PUBLISHED_DIR"]
os.makedirs(published, exist_ok=True)
args = [sys.executable, str(root / "tools/server/kestrova_server.py"), *sys.argv[1:],
        "--data", str(root / "tools/demo-data"), "--bin", published,
        "--variants", os.environ["KESTROVA_SIGNED_VARIANTS"], "--log", os.environ["KESTROVA_SERVER_LOG"]]
os.execv(sys.executable, args)
