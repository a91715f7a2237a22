#!/usr/bin/python3
"""Reads and writes ZIP files with Python's zipfile module, apart from the
program's ZIP layer.

    zip_tool.py list ARCHIVE           one line per entry: name, method, size
    zip_tool.py hostile ARCHIVE NAME   an archive with one entry NAME ("link:"
                                       + NAME makes it a symbolic link)
"""
import stat
import sys
import zipfile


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
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
