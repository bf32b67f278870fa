#!/usr/bin/env python3
"""Renders the application icon from its SVG source.

Writes, into the output folder:
  icon-<size>.png     8-bit RGBA PNG (colour type 6) for 16, 32, 48, 64, 128, 256
  app.ico             the six PNG streams as icon entries, in that order
  default_window_icon.cpp  the 16x16 image's RGBA pixels (1024 bytes)
  window_icons.cpp    the RGBA pixels of the sizes a desktop shows for a window
                      (16 to 128), the Linux window's icon list

rsvg-convert rasterises; the PNGs are then re-encoded here with no ancillary
chunks so the output depends on the pixels alone.
"""
import struct
import subprocess
import sys
import zlib
from pathlib import Path

SIZES = [16, 32, 48, 64, 128, 256]


def chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        yield kind, data[pos + 8 : pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_rgba(data):
    """Decodes an 8-bit RGBA, non-interlaced PNG into (width, height, pixels)."""
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), "expected 8-bit RGBA"
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * 4
    out = bytearray()
    prev = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 0xFF
        out += line
        prev = line
    return width, height, bytes(out)


def encode_rgba(width, height, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = b"".join(b"\x00" + pixels[y * width * 4 : (y + 1) * width * 4] for y in range(height))
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(rows, 9))
        + chunk(b"IEND", b"")
    )


def write_ico(path, images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, png in images:
        dim = 0 if size == 256 else size
        # width, height, colour count 0, reserved 0, planes 1, 32 bits a pixel
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    path.write_bytes(header + entries + b"".join(png for _, png in images))


def write_pixels_source(path, pixels):
    rows = ",\n".join(
        "    " + ", ".join(f"0x{b:02x}" for b in pixels[i : i + 16]) for i in range(0, len(pixels), 16)
    )
    path.write_text(
        "// Generated from resources/icon/velmora.svg by resources/make_icons.py.\n"
        '#include "manifest/default_icon.h"\n\n'
        "namespace orvix::manifest {\n\n"
        "// 16x16 RGBA, rows top to bottom, alpha not premultiplied.\n"
        f"extern const unsigned char kDefaultWindowIconRgba[{len(pixels)}] = {{\n{rows}}};\n\n"
        "}  // namespace orvix::manifest\n"
    )


# The window's icon list: the desktop picks the nearest size for the title
# bar, the task switcher and the dock; 256 would only add to every window's
# icon property.
WINDOW_ICON_SIZES = [16, 32, 48, 64, 128]


def write_window_icons_source(path, images):
    arrays = []
    entries = []
    for size, pixels in images:
        rows = ",\n".join(
            "    " + ", ".join(f"0x{b:02x}" for b in pixels[i : i + 16])
            for i in range(0, len(pixels), 16)
        )
        arrays.append(f"const unsigned char kIcon{size}[{len(pixels)}] = {{\n{rows}}};\n")
        entries.append(f"    {{{size}, kIcon{size}}},")
    path.write_text(
        "// Generated from resources/icon/velmora.svg by resources/make_icons.py.\n"
        '#include "resources/window_icons.h"\n\n'
        "namespace orvix::resources {\n\n"
        "namespace {\n\n"
        "// RGBA, rows top to bottom, alpha not premultiplied.\n"
        + "\n".join(arrays)
        + "\nconst WindowIcon kIcons[] = {\n"
        + "\n".join(entries)
        + "\n};\n\n"
        "}  // namespace\n\n"
        "std::span<const WindowIcon> window_icons() { return kIcons; }\n\n"
        "}  // namespace orvix::resources\n"
    )


def main():
    svg, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    images = []
    window_icons = []
    for size in SIZES:
        rendered = subprocess.run(
            ["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png", str(svg)],
            check=True,
            capture_output=True,
        ).stdout
        width, height, pixels = decode_rgba(rendered)
        assert (width, height) == (size, size)
        png = encode_rgba(size, size, pixels)
        (out / f"icon-{size}.png").write_bytes(png)
        images.append((size, png))
        if size == 16:
            write_pixels_source(out / "default_window_icon.cpp", pixels)
        if size in WINDOW_ICON_SIZES:
            window_icons.append((size, pixels))
    write_ico(out / "app.ico", images)
    write_window_icons_source(out / "window_icons.cpp", window_icons)


if __name__ == "__main__":
    main()
