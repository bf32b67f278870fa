#!/usr/bin/env python3
"""Reads the built client executable and checks its PE image settings and its
resources: icon group and icons, version record, operating-system manifest,
and that the default window icon in the image equals the decoded 16x16 icon.

usage: check_executable.py <orvix-desktop.exe> <expected-os-manifest-file> <identity.json>
The version record is compared with values derived here, independently of the
build, from the manifest's identity file (manifest/identity.json).
Prints one line per failed check and exits 1 if any failed.
"""
import json
import re
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from make_icons import decode_rgba  # noqa: E402

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
LANG_EN_US = 1033

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


class Image:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe : pe + 4] != b"PE\0\0":
            raise SystemExit("not a PE image")
        (self.machine, nsections, _, _, _, opt_size, self.characteristics) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4
        )
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        (
            self.os_major,
            self.os_minor,
            _,
            _,
            self.subsystem_major,
            self.subsystem_minor,
        ) = struct.unpack_from("<HHHHHH", data, opt + 40)
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, opt + 68)
        self.stack_reserve, self.stack_commit, self.heap_reserve, self.heap_commit = struct.unpack_from(
            "<QQQQ", data, opt + 72
        )
        ndirs = struct.unpack_from("<I", data, opt + 108)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 112 + 8 * i) for i in range(ndirs)]
        self.sections = []
        sec = opt + opt_size
        for i in range(nsections):
            name, vsize, va, rawsize, rawptr = struct.unpack_from("<8sIIII", data, sec + 40 * i)
            self.sections.append((name.rstrip(b"\0"), va, max(vsize, rawsize), rawptr, rawsize))

    def offset(self, rva):
        for _, va, size, rawptr, _ in self.sections:
            if va <= rva < va + size:
                return rawptr + rva - va
        raise ValueError(f"rva {rva:#x} outside every section")

    def resources(self):
        """Yields (type, id, language, bytes) for every resource."""
        rva, _ = self.dirs[2]
        base = self.offset(rva)

        def entries(table):
            named, ids = struct.unpack_from("<HH", self.data, base + table + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
                yield name, target

        for rtype, t1 in entries(0):
            for rid, t2 in entries(t1 & 0x7FFFFFFF):
                for lang, leaf in entries(t2 & 0x7FFFFFFF):
                    data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(data_rva)
                    yield rtype, rid, lang, self.data[start : start + size]

    def imports(self):
        rva, size = self.dirs[1]
        names = []
        pos = self.offset(rva)
        while True:
            fields = struct.unpack_from("<IIIII", self.data, pos)
            if not any(fields):
                return names
            name_at = self.offset(fields[3])
            names.append(self.data[name_at : self.data.index(b"\0", name_at)].decode())
            pos += 20


def parse_version_block(data, pos=0):
    """Parses one VS_VERSIONINFO-style block: (key, value bytes, value type, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key_start = pos + 6
    key_end = key_start
    while data[key_end : key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[value_start : value_start + value_size]
    children = []
    child = (value_start + value_size + 3) & ~3
    while child < end:
        block = parse_version_block(data, child)
        children.append(block)
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, value_type, children


def check_image(img):
    check(img.machine == 0x8664, f"machine {img.machine:#x}, want x86-64")
    check(img.magic == 0x20B, "not a PE32+ image")
    check(img.characteristics == 0x0022, f"image flags {img.characteristics:#06x}, want executable | large-address aware")
    check(img.subsystem == 2, f"subsystem {img.subsystem}, want Windows GUI")
    check((img.subsystem_major, img.subsystem_minor) == (6, 0), "subsystem version is not 6.0")
    check((img.os_major, img.os_minor) == (6, 0), "operating-system version is not 6.0")
    want_dll = 0x0020 | 0x0040 | 0x0100 | 0x8000  # high-entropy VA, dynamic base, NX, TS aware
    check(img.dll_characteristics == want_dll, f"load flags {img.dll_characteristics:#06x}, want {want_dll:#06x}")
    check((img.stack_reserve, img.stack_commit) == (1 << 20, 4096), "stack is not 1 MiB reserved / 4 KiB committed")
    check((img.heap_reserve, img.heap_commit) == (1 << 20, 4096), "heap is not 1 MiB reserved / 4 KiB committed")
    check(img.dirs[5][1] > 0, "no base relocations: dynamic base cannot take effect")
    imports = [name.upper() for name in img.imports()]
    check("COMCTL32.DLL" in imports, f"COMCTL32 not imported: {imports}")
    check(not any("WEBVIEW2" in name for name in imports), "the WebView2 loader is compiled in: no loader library may be imported")


def check_icons(img, resources):
    groups = [r for r in resources if r[0] == RT_GROUP_ICON]
    check([(g[1], g[2]) for g in groups] == [(32512, LANG_EN_US)], f"icon groups {[(g[1], g[2]) for g in groups]}")
    icons = {r[1]: r[3] for r in resources if r[0] == RT_ICON}
    check(sorted(icons) == [1, 2, 3, 4, 5, 6], f"icon resources {sorted(icons)}")
    if not groups:
        return
    group = groups[0][3]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    check((reserved, kind, count) == (0, 1, 6), f"icon group header {(reserved, kind, count)}")
    for i, size in enumerate([16, 32, 48, 64, 128, 256]):
        w, h, colours, res, planes, bits, nbytes, rid = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        stored = 0 if size == 256 else size
        check((w, h, colours, res, planes, bits) == (stored, stored, 0, 0, 1, 32),
              f"group entry {i + 1}: {(w, h, colours, res, planes, bits)}")
        check(rid == i + 1, f"group entry {i + 1} names icon {rid}")
        png = icons.get(rid, b"")
        check(nbytes == len(png), f"group entry {i + 1} size {nbytes} != resource {len(png)}")
        check(png[:8] == b"\x89PNG\r\n\x1a\n", f"icon {rid} is not a PNG stream")
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            continue
        width, height, depth, colour = struct.unpack_from(">IIBB", png, 16)
        check((width, height, depth, colour) == (size, size, 8, 6), f"icon {rid}: {(width, height, depth, colour)}")
        if size == 16:
            _, _, pixels = decode_rgba(png)
            check(img.data.count(pixels) == 1, "default window icon in the image differs from the decoded 16x16 icon")


def expected_version_values(identity):
    """The version record as the manifest's identity defines it: the version
    texts are the version, the numbers its three with a fourth 0, description
    and product name the product name, the company the identifier's middle part."""
    version = identity["version"]
    numbers = re.match(r"(\d+)\.(\d+)\.(\d+)", version)
    if not numbers:
        raise SystemExit(f"identity version {version!r} is not major.minor.patch")
    major, minor, patch = (int(n) for n in numbers.groups())
    company = identity["identifier"].split(".")[1]
    name = identity["productName"]
    strings = [("CompanyName", company), ("FileDescription", name), ("FileVersion", version),
               ("ProductName", name), ("ProductVersion", version)]
    return (major << 16 | minor, patch << 16), strings


def check_version(resources, identity):
    (want_ms, want_ls), want_strings = expected_version_values(identity)
    versions = [r for r in resources if r[0] == RT_VERSION]
    check([(v[1], v[2]) for v in versions] == [(1, LANG_EN_US)], "version record is not resource 1, language 1033")
    if not versions:
        return
    key, fixed, _, children = parse_version_block(versions[0][3])
    check(key == "VS_VERSION_INFO", f"version key {key!r}")
    sig, struc, fv_ms, fv_ls, pv_ms, pv_ls, mask, flags, os_, ftype, subtype, d_ms, d_ls = struct.unpack("<13I", fixed)
    check(sig == 0xFEEF04BD and struc == 0x00010000, "fixed part signature/structure version")
    check((fv_ms, fv_ls, pv_ms, pv_ls) == (want_ms, want_ls, want_ms, want_ls),
          f"file/product version {(hex(fv_ms), hex(fv_ls), hex(pv_ms), hex(pv_ls))}, want {(hex(want_ms), hex(want_ls))}")
    check((mask, flags, os_, ftype, subtype, d_ms, d_ls) == (0x3F, 0, 0x40004, 1, 0, 0, 0),
          f"fixed part {(hex(mask), flags, hex(os_), ftype, subtype, d_ms, d_ls)}")
    blocks = {c[0]: c for c in children}
    check(list(blocks) == ["StringFileInfo", "VarFileInfo"], f"version blocks {list(blocks)}")
    tables = blocks.get("StringFileInfo", ("", b"", 0, []))[3]
    check([t[0] for t in tables] == ["000004b0"], f"string tables {[t[0] for t in tables]}")
    if tables:
        strings = [(s[0], s[1].decode("utf-16-le").rstrip("\0")) for s in tables[0][3]]
        check(strings == want_strings, f"string table {strings}, want {want_strings}")
    var = blocks.get("VarFileInfo", ("", b"", 0, []))[3]
    check([(v[0], v[1]) for v in var] == [("Translation", struct.pack("<HH", 0, 0x04B0))], "translation list")


def check_manifest(resources, expected):
    manifests = [r for r in resources if r[0] == RT_MANIFEST]
    check([(m[1], m[2]) for m in manifests] == [(1, LANG_EN_US)], "OS manifest is not resource 1, language 1033")
    if manifests:
        check(manifests[0][3] == expected, "OS manifest differs from the expected bytes")
    check(len(expected) == 334 and not expected.startswith(b"\xef\xbb\xbf"), "expected manifest is not 334 bytes without BOM")


def main():
    exe, manifest = Path(sys.argv[1]), Path(sys.argv[2])
    identity = json.loads(Path(sys.argv[3]).read_text(encoding="utf-8"))
    img = Image(exe.read_bytes())
    resources = list(img.resources())
    check_image(img)
    check_icons(img, resources)
    check_version(resources, identity)
    check_manifest(resources, manifest.read_bytes())
    check(all(r[2] == LANG_EN_US for r in resources), "a resource is not in language 1033")
    check({r[0] for r in resources} == {RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST},
          f"unexpected resource types {sorted({r[0] for r in resources})}")
    for f in failures:
        print("FAIL:", f)
    print(f"{exe.name}: {len(exe.read_bytes())} bytes, imports {', '.join(img.imports())}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
