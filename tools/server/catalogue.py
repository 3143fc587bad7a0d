"""The product server's data: catalogue, news, plug-in rules and the files it announces, and the
replies built from them. Replies are 8-bit text in Windows-1252, except group translations (UTF-8)."""

import codecs
import hashlib
import json
from dataclasses import dataclass, field
from pathlib import Path

from versions import compare_versions as versions_compare

TEXT_ENCODING = "cp1252"
# Windows-1252 leaves five byte values undefined; Windows maps each to the code point of the same value.
codecs.register_error("kestrova-undefined", lambda e: (e.object[e.start:e.end].decode("latin-1"), e.end))


def decode_text(data: bytes) -> str:
    """8-bit text as the program's code page reads it."""
    return data.decode(TEXT_ENCODING, "kestrova-undefined")


def element(name: str, value: str | bytes) -> bytes:
    if isinstance(value, str):
        value = value.encode(TEXT_ENCODING, "replace")
    return b"<" + name.encode() + b">" + value + b"</" + name.encode() + b">"


def md5_hex(data: bytes) -> str:
    return hashlib.md5(data).hexdigest()


@dataclass
class App:
    """A catalogue record. Every field but the id may be missing (None), for the replies that must show
    how the updater takes a record without one."""
    id: str
    name: str | None = None
    sname: str | None = None
    cat: str | None = None
    ver: str | None = None
    desc: str | None = None
    vercomplet: list = field(default_factory=list)


@dataclass
class NewsItem:
    id: int
    appid: str
    tip: int
    idreview: int


class DataSet:
    """One data folder: catalogue.json, news.json, icons/<id>.ico. In catalogue.json an application's
    fields other than "id" may be left out, and a translation may be null (its record then has an "id"
    and no "translation")."""

    def __init__(self, folder: Path):
        self.folder = Path(folder)
        doc = json.loads((self.folder / "catalogue.json").read_text(encoding="utf-8"))
        self.groups = [(str(g["id"]), g["name"]) for g in doc["groups"]]
        self.translations = {lng: {str(k): v for k, v in names.items()}
                             for lng, names in doc.get("translations", {}).items()}
        self.apps = [App(id=str(a["id"]), name=a.get("name"), sname=a.get("sname"),
                         cat=None if a.get("cat") is None else str(a["cat"]), ver=a.get("ver"),
                         desc=a.get("desc"), vercomplet=list(a.get("vercomplet", []))) for a in doc["apps"]]
        self.updblock = doc.get("updblock")
        news_path = self.folder / "news.json"
        news = json.loads(news_path.read_text(encoding="utf-8")) if news_path.exists() else []
        self.news = [NewsItem(int(n["id"]), str(n["appid"]), int(n["tip"]), int(n["idreview"]))
                     for n in news]
        self._by_id = {a.id: a for a in self.apps}

    def app(self, app_id: str) -> App | None:
        return self._by_id.get(app_id)

    def icon(self, app_id: str) -> bytes | None:
        if not app_id.isalnum():  # ids are plain; anything else never names a file
            return None
        path = self.folder / "icons" / f"{app_id}.ico"
        return path.read_bytes() if path.is_file() else None

    # Replies -------------------------------------------------------------------------------------

    def catalogue_parts(self, lng: str, versions: dict) -> list:
        """[(name, element)] of "groups", "groups_lng" (when the language has translations) and "apps";
        `versions` replaces the catalogue's "ver" of the applications it names."""
        parts = [("groups", element("groups", b"".join(
            element("cat", element("id", gid) + element("name", name)) for gid, name in self.groups)))]
        names = self.translations.get(lng)
        if names:
            parts.append(("groups_lng", element("groups_lng", b"".join(
                element("cat", element("id", gid)
                        + (element("translation", text.encode("utf-8")) if text is not None else b""))
                for gid, text in names.items()))))
        apps = []
        for a in self.apps:
            ver = versions.get(a.id, a.ver)
            rec = [element(name, value) for name, value in (("id", a.id), ("name", a.name), ("sname", a.sname),
                                                            ("cat", a.cat), ("ver", ver), ("desc", a.desc))
                   if value is not None]
            rec += [element("vercomplet", v) for v in a.vercomplet]
            apps.append(element("app", b"".join(rec)))
        parts.append(("apps", element("apps", b"\r\n".join(apps))))
        return parts

    def update_decisions(self, allapps, versions: dict, offers: dict) -> list:
        """(u, id, offered version, judged version) for each entry the catalogue knows. The judged
        version is the first one the plug-in reported, the one the updater shows as installed; the offer
        is the catalogue's version (`versions` replacing it) unless `offers` names another."""
        result = []
        entries = allapps.values() if isinstance(allapps, dict) else []
        for entry in entries:
            if not isinstance(entry, dict):
                continue
            app = self.app(str(entry.get("id", "")))
            found = entry.get("ver")
            found = list(found.values()) if isinstance(found, dict) else []
            if app is None or not found:
                continue
            mine = str(found[0])
            offer = offers.get(app.id) or versions.get(app.id, app.ver)
            newer = bool(offer) and versions_compare(offer, mine) > 0
            result.append(("y" if newer else "n", app.id, offer or mine, mine))
        return result

    def news_after(self, known: dict) -> list:
        """Items whose id is above the highest id the updater knows for the item's type."""
        return [n for n in self.news if n.id > known.get(n.tip, 0)]


def news_body(items) -> bytes:
    return b"\r\n".join(element("ONENEWS", element("ID", str(n.id)) + element("APPID", n.appid)
                                + element("IDREVIEW", str(n.idreview)) + element("TIP", str(n.tip)))
                        for n in items)
