"""Fixtures of the end-to-end harness (see README.md): display, wine, server."""

from harness import display, server, wine  # noqa: F401
