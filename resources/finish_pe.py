#!/usr/bin/env python3
"""Finishes the linked client executable in place.

The linker marks stripped 64-bit images as "line numbers / local symbols /
debug information stripped"; the image flags of the client are exactly
"executable" and "large-address aware", so those three COFF flags are cleared
and the optional header's checksum is computed again.
"""
import struct
import sys

STRIPPED_FLAGS = 0x0004 | 0x0008 | 0x0200


def pe_checksum(data, checksum_offset):
    total = 0
    padded = data + b"\0" * (len(data) % 2)
    for i in range(0, len(padded), 2):
        if i == checksum_offset or i == checksum_offset + 2:
            continue
        total += padded[i] | (padded[i + 1] << 8)
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def main():
    path = sys.argv[1]
    data = bytearray(open(path, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe : pe + 4] == b"PE\0\0", "not a PE image"
    flags_offset = pe + 4 + 18
    (flags,) = struct.unpack_from("<H", data, flags_offset)
    struct.pack_into("<H", data, flags_offset, flags & ~STRIPPED_FLAGS)
    checksum_offset = pe + 24 + 64
    struct.pack_into("<I", data, checksum_offset, 0)
    struct.pack_into("<I", data, checksum_offset, pe_checksum(bytes(data), checksum_offset))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
