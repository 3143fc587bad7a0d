"""Journey: the product is set up and used, then its setup removes it with "-UNINSTALL": the autorun job
goes, the uninstall is reported to the analytics collector once, and the process ends with no window."""

import pytest

from harness import updater_exe, wait_until
from journey_support import job_file, requests_to
from test_main_window import server  # noqa: F401

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")


def test_uninstall_removes_the_job_and_reports_to_the_collector(wine, server, display):
    program = wine.install_program()
    assert wine.run([program.updater, "-INSTALL"], timeout=120).returncode == 0
    assert wait_until(lambda: job_file(wine) and job_file(wine).exists(), "the job")
    # Install mode reports nothing.
    assert requests_to(server, "/collect") == []

    wine.point_at(server)
    result = wine.run([program.updater, "-UNINSTALL"], timeout=180)
    assert result.returncode == 0
    assert not job_file(wine).exists()
    assert wine.wait_window("TfLarkspurMain", 500) is None
    hits = requests_to(server, "/collect")
    # The process waited until its one hit was sent: the collector has it when the process is gone.
    assert len(hits) == 1, hits
    fields = dict(hits[0]["fields"])
    assert hits[0]["status"] == 200 and hits[0]["method"] == "POST"
    assert {name: fields.get(name) for name in ("t", "cd", "an", "av", "ec", "ea", "el")} == {
        "t": "event", "cd": "Setup Reporting", "an": "Setup Reporting", "av": "1.0", "ec": "Kestrova `Updater", "ea": "Installer",
        "el": "Uninstalled"}
    assert "ev" not in fields
    assert fields.get("tid", "").startswith("UA-") and fields.get("cid")
    # The program's own settings are left to the setup; the analytics client id stays for the next hit.
    assert (wine.reg_query(r"HKCU\Software\Tarnwell Labs\Analytics") or {}).get("cid") == fields["cid"]
