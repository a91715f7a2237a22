#!/usr/bin/env python3
"""Writes the damaged archives of the ZIP layer's tests, byte by byte:

  BIGCLAIM.ZIP  313 bytes, one deflated entry KVC01.DAT whose headers claim 4.2 GB
  ZIP64-40.ZIP  one entry with a ZIP64 extra field claiming 2^40 bytes
  ZIP64-62.ZIP  the same claiming 2^62 bytes
  GOOD.ZIP      two small entries, A.DAT and SUB/B.DAT (full names)

Run it in this folder: python3 make_zip_fixtures.py
"""
import struct
import zlib


def archive(entries, comment=b""):
    """entries: (name, data, claimed size or None, zip64 size or None)"""
    out = b""
    central = b""
    for name, data, claimed, zip64 in entries:
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = packer.compress(data) + packer.flush()
        crc = zlib.crc32(data)
        size = len(data) if claimed is None else claimed
        extra = b""
        head_size, head_packed = size, len(packed)
        if zip64 is not None:
            extra = struct.pack("<HHQQ", 1, 16, zip64, len(packed))
            head_size = head_packed = 0xFFFFFFFF
        raw = name.encode("ascii")
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45 if zip64 else 20, 0, 8, 0, 0x5A21,
                           crc, head_packed, head_size, len(raw), len(extra)) + raw + extra + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 45 if zip64 else 20, 0,
                               8, 0, 0x5A21, crc, head_packed, head_size, len(raw), len(extra),
                               0, 0, 0, 0, offset) + raw + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(out), len(comment))
    return out + central + end + comment


def write(name, entries, length=None):
    bytes = archive(entries)
    if length is not None:  # padded to the length with an archive comment
        bytes = archive(entries, b"x" * (length - len(bytes)))
    with open(name, "wb") as f:
        f.write(bytes)


write("BIGCLAIM.ZIP", [("KVC01.DAT", b"a" * 200, 4200000000, None)], 313)
write("ZIP64-40.ZIP", [("KVC01.DAT", b"b" * 100, None, 1 << 40)])
write("ZIP64-62.ZIP", [("KVC01.DAT", b"c" * 100, None, 1 << 62)])
write("GOOD.ZIP", [("A.DAT", b"first", None, None), ("SUB/B.DAT", b"second", None, None)])
