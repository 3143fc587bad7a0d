"""The reference product server with the demo catalogue, for the catalogue's Wine tests.

Called by tests/win/with_server as `reference_server.py --port 0`; the programs it publishes come from
$KESTROVA_BUILD_DIR, its request log goes to $KESTROVA_SERVER_LOG, and $KESTROVA_SERVER_DATA names another
data folder than the demo catalogue.
"""
import os
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[3]
args = [sys.executable, str(root / "tools/server/kestrova_server.py"), *sys.argv[1:],
        "--data", os.environ.get("KESTROVA_SERVER_DATA", str(root / "tools/demo-data")), "--bin", os.environ["KESTROVA_BUILD_DIR"],
        "--log", os.environ["KESTROVA_SERVER_LOG"]]
os.execv(sys.executable, args)
