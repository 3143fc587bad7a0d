"""The harness's own helpers that need no Wine."""

import os

import harness

# "reg query" output as Wine prints it: four blanks around the type column, CR LF line ends.
REG_QUERY_OUTPUT = (
    "\r\n"
    "HKEY_CURRENT_USER\\Software\\Kestrova Reference\r\n"
    "    (Default)    REG_SZ    dflt\r\n"
    "    Empty    REG_SZ    \r\n"
    "    Packrat Archiver (64-bit)    REG_DWORD    0x2\r\n"
    "    Two  blanks    REG_SZ    a  b \r\n"
    "    NoData    REG_BINARY\r\n"
    "\r\n"
    "HKEY_CURRENT_USER\\Software\\Kestrova Reference\\Sub key\r\n"
)


def test_registry_values_keep_blanks_in_names_and_data():
    assert harness.parse_reg_query(REG_QUERY_OUTPUT) == {
        "(Default)": "dflt",
        "Empty": "",
        "Packrat Archiver (64-bit)": "0x2",      # value names such as application names hold blanks
        "Two  blanks": "a  b ",
        "NoData": "",
    }


def test_display_leaves_no_descriptor_open():
    open_before = sorted(os.listdir("/proc/self/fd"))
    screen = harness.Display()
    screen.stop()
    assert sorted(os.listdir("/proc/self/fd")) == open_before
