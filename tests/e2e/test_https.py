"""The program over https: the product server serves TLS with a certificate from a test CA that the prefix
trusts as a machine root. A check and an install from a row travel over https end to end (the catalogue,
the update check, the plug-in, the kit and the kit's setup download), and so does the uninstall report to
the analytics address. The server comes from the machine-wide override key alone: the environment names
another server that must see nothing. A server whose certificate is not from a trusted CA, or is for
another host name, is treated as a server that cannot be reached, and nothing is sent to it."""

import pytest

from harness import DEMO_DATA, RunningServer, updater_exe, wait_until
from journey_support import (INFORMATION, expect_message, gallery_exe, install_sample, kit_run_checked,
                             requests_to, wait_requests)
from running_program import published_build
from test_journey_update import UNINSTALL
from test_journey_weather import NO_UPDATES
from test_main_window import ACTION_LEFT, ROWS_TOP, list_reader, read_lists
from tls_certificates import make_certificates  # tools/server, on the path through harness

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not list_reader().exists(),
                                reason="the updater or the list reader is not built")


@pytest.fixture(scope="module")
def certificates(tmp_path_factory):
    return make_certificates(tmp_path_factory.mktemp("tls"))


def tls_server(tmp_path, certificates, name: str) -> RunningServer:
    """The reference server over https with the certificate `name` (tls_certificates.py)."""
    return RunningServer(DEMO_DATA, tmp_path / f"{name}-requests.jsonl",
                         bin_dir=published_build(tmp_path / "published"),
                         tls=(certificates / f"{name}.pem", certificates / f"{name}.key"),
                         ca=certificates / "ca.pem")


@pytest.fixture()
def decoy(tmp_path):
    """A plain server that the environment names: the program must never reach it."""
    with RunningServer(DEMO_DATA, tmp_path / "decoy-requests.jsonl") as running:
        yield running


def environment_naming(server) -> dict:
    return {"KESTROVA_BASE_URL": server.base, "KESTROVA_ANALYTICS_URL": server.base + "/collect"}


def test_check_install_and_report_over_https(wine, display, tmp_path, certificates, decoy):
    wine.trust_root(certificates / "ca.der")
    install_sample(wine, "101", "Larchfield Browser", "47.0.1")
    wine.start_desktop()
    watch = wine.watch_windows()
    with tls_server(tmp_path, certificates, "server") as server:
        assert server.base.startswith("https://localhost:")
        wine.start_updater(server, env=environment_naming(decoy))
        window = wine.wait_window("TfLarkspurMain", 120000)
        assert window is not None
        rows = wait_until(lambda: (lambda r: r if any("Update to" in row[2] for row in r) else None)(
            read_lists(wine).get("Applications", [])), "the update offered", 120)
        assert rows[0][:3] == ("Larchfield Browser", "47.0.1", "Update to 48.0.2")

        since = watch.mark()
        display.click(*window.point(ACTION_LEFT + 10, ROWS_TOP + 3 + 12))
        kit_run_checked(watch, since)
        ends = [r for r in wine.records("kit") if r["event"] == "end"]
        assert len(ends) == 1 and ends[0]["exit"] == 0, wine.records("kit")
        assert (wine.reg_query(UNINSTALL + "101") or {}).get("DisplayVersion") == "48.0.2"

        # The uninstall report goes to the key's analytics address, over https too.
        assert wine.run([updater_exe(), "-UNINSTALL"], timeout=180, env=environment_naming(decoy)).returncode == 0
        assert len(requests_to(server, "/collect")) == 1

        paths = {r["path"] for r in server.requests() if r["status"] == 200}
        assert {"/get-apps.php", "/update_check.php", "/files/kestrova_plugin.dll", "/get-app.php",
                "/files/kestrova_kit.exe", "/files/sample_setup.exe", "/collect"} <= paths, paths
        assert len(wait_requests(server, "/update_check.php", 2)) >= 2  # at start and after the kit's run
    assert decoy.requests() == []


@pytest.mark.parametrize("certificate", ["self-signed", "wrong-name"])
def test_a_certificate_not_trusted_for_the_host_is_a_server_that_cannot_be_reached(
        wine, display, tmp_path, certificates, certificate):
    assert gallery_exe().exists(), "the gallery draws the reference message"
    wine.trust_root(certificates / "ca.der")
    wine.start_desktop()
    with tls_server(tmp_path, certificates, certificate) as server:
        wine.start_updater(server)
        # What a server that is down gives (test_journey_weather.py): no plug-in, so the check that ends the
        # load finds nothing; then the window with the retry group and no application.
        expect_message(wine, display, tmp_path, INFORMATION, NO_UPDATES)
        assert wine.wait_window("TfLarkspurMain", 120000) is not None
        lists = wait_until(lambda: read_lists(wine), "the lists", 60)
        assert [row[0] for row in lists["Groups"]] == ["Unable to load apps."]
        assert lists.get("Applications", []) == []
        assert server.requests() == []
