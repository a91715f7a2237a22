#!/usr/bin/python3
"""Reads and writes ZIP files with Python's zipfile module, apart from the
program's ZIP layer.

    zip_tool.py list ARCHIVE           one line per entry: name, method, size
    zip_tool.py hostile ARCHIVE NAME   an archive with one entry NAME ("link:"
                                       + NAME makes it a symbolic link)
    zip_tool.py entries ARCHIVE NAME.. one entry per NAME, holding its name
    zip_tool.py empties ARCHIVE COUNT  COUNT empty entries E00001.DAT ...
    zip_tool.py overlap ARCHIVE COUNT SIZE
                                       COUNT entries whose headers all point at
                                       one deflate stream of SIZE bytes
"""
import stat
import struct
import sys
import zipfile
import zlib


def overlap(path, count, size):
    data = bytes(b"ACGT"[(n * 7919 + n // 13) % 4] for n in range(size))
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(data) + packer.flush()
    crc = zlib.crc32(data)
    names = [b"E%05d.DAT" % (n + 1) for n in range(count)]
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, crc, len(packed), size,
                        len(names[0]), 0) + names[0]
    central = b""
    for name in names:
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0x21, crc,
                               len(packed), size, len(name), 0, 0, 0, 0, 0, 0) + name
    start = len(local) + len(packed)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), start, 0)
    with open(path, "wb") as f:
        f.write(local + packed + central + end)


def main(args):
    if args[0] == "list":
        with zipfile.ZipFile(args[1]) as z:
            for info in z.infolist():
                print(info.filename, info.compress_type, info.file_size)
        return 0
    if args[0] == "hostile":
        name = args[2]
        with zipfile.ZipFile(args[1], "w") as z:
            if name.startswith("link:"):
                info = zipfile.ZipInfo(name[5:])
                info.create_system = 3
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
                z.writestr(info, "/etc/passwd")
            else:
                z.writestr(zipfile.ZipInfo(name), b"planted")
        return 0
    if args[0] == "entries":
        with zipfile.ZipFile(args[1], "w") as z:
            for name in args[2:]:
                z.writestr(zipfile.ZipInfo(name), name.encode())
        return 0
    if args[0] == "empties":
        with zipfile.ZipFile(args[1], "w") as z:
            for n in range(int(args[2])):
                z.writestr(zipfile.ZipInfo("E%05d.DAT" % (n + 1)), b"")
        return 0
    if args[0] == "overlap":
        overlap(args[1], int(args[2]), int(args[3]))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
