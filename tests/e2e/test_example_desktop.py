"""The harness at work: the reference server, the Wine desktop, a Windows program shown in it, and a
screenshot judged by its pixels. Copy this shape for journeys of the updater."""

import urllib.request

import harness
from harness import close_to, pixel, tool


def test_desktop_with_a_program_window_and_the_server(wine, server, display, tmp_path):
    wine.start_desktop()
    before = display.screenshot(tmp_path / "desktop.png")
    width, height = harness.DESKTOP_SIZE
    taskbar = pixel(before, width // 2, height - 4)
    background = pixel(before, width // 2, height // 2)
    assert min(taskbar) > 180, taskbar                          # the light taskbar along the bottom edge
    assert background != (0, 0, 0) and not close_to(background, taskbar)
    assert pixel(before, width + 10, 10) == (0, 0, 0)           # outside the desktop: bare Xvfb

    # The kit fed by the server's install reply shows its window on the desktop. It is started with
    # exactly the command line the updater gives it (anything else it refuses).
    with urllib.request.urlopen(server.base + "/get-app.php", data=b"app[]=101&ver=3.4&upd=1\r\n\r\n",
                                timeout=10) as r:
        reply = r.read()
    (wine.drive_c / "input.xml").write_bytes(reply)
    (wine.drive_c / "kit.exe").write_bytes(tool("kit/kestrova_kit.exe").read_bytes())
    kit = wine.start_command_line('"C:\\kit.exe" "-x=C:\\input.xml" -force')
    window = wine.wait_window("TfKestrovaMain")
    assert window is not None
    probe = window.point(30, (window.bottom - window.top) // 2)
    for _ in range(50):                                        # mapped first, painted a moment later
        inside = pixel(display.screenshot(tmp_path / "kit.png"), *probe)
        if inside != background:
            break
    assert inside != background                                # the window covers the desktop there
    assert kit.wait(120) == 0

    assert [r["path"] for r in server.requests()][:2] == ["/get-app.php", "/files/sample_setup.exe"]
