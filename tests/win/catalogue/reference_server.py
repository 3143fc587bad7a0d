"""The reference product server with the demo catalogue, for the catalogue's Wine tests.

Called by tests/win/with_server as `reference_server.py --port 0`; the programs it publishes are the
reference plug-in (and its build without AppVer), kit and setup and the updater built below $KESTROVA_BUILD_DIR, its request log goes to
$KESTROVA_SERVER_LOG, and $KESTROVA_SERVER_DATA names another data folder than the demo catalogue.

The build folder also holds copies of the plug-in and kit under the same names (unsigned, altered, from
other publishers, for the tests that refuse them), so the server is given a folder of its own that links
only the reference programs, removed when the server ends.
"""
import os
import signal
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

root = Path(__file__).resolve().parents[3]
build = Path(os.environ["KESTROVA_BUILD_DIR"])
programs = ["tools/plugin/kestrova_plugin.dll", "tools/plugin/kestrova_plugin_noappver.dll",
            "tools/kit/kestrova_kit.exe", "tools/sample-setup/sample_setup.exe", "src/app/kestrova_updater.exe"]
published = Path(tempfile.mkdtemp(prefix="kestrova-published-"))
for program in programs:
    if (build / program).is_file():
        (published / Path(program).name).symlink_to(build / program)
args = [sys.executable, str(root / "tools/server/kestrova_server.py"), *sys.argv[1:],
        "--data", os.environ.get("KESTROVA_SERVER_DATA", str(root / "tools/demo-data")), "--bin", str(published),
        "--variants", str(build / "tests/win/trust/files"),
        "--log", os.environ["KESTROVA_SERVER_LOG"]]
server = subprocess.Popen(args)
signal.signal(signal.SIGTERM, lambda *_: server.terminate())
try:
    server.wait()
finally:
    shutil.rmtree(published, ignore_errors=True)
