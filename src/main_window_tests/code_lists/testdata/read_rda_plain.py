#!/usr/bin/env python3
"""Reads an accounting-system table in the plain format by its bytes alone:
the layout from its record definition (.RDF: a name line, then the record
length in words, then per field its identifier, type, word number counted
from 1, a flag and its length in bytes), records of 16-bit little-endian words from offset 0,
the last word of each its checksum (12345 plus the other words modulo
65536), closed by the end record whose first word is FFFF hex. A table in
the NEW format (a 142-byte head starting FFFFFFFF hex) is handed to
read_rda_new.py beside the link file's tests.

    read_rda_plain.py <data.RDA> <definition.RDF> FIELD ...

Prints "records <n>", then one "row" line per live record (VM not 1) with
the named text fields (KOI8-CS decoded) separated by "|". Exits 1 on a
damaged file.
"""
import os
import struct
import subprocess
import sys


def main(rda, rdf, names):
    try:
        data = open(rda, 'rb').read()
    except OSError as error:
        print('cannot read: %s' % error)
        return 1
    if len(data) >= 142 and data[0:4] == b'\xff\xff\xff\xff':
        reader = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'accounting', 'stock',
                              'testdata', 'read_rda_new.py')
        sys.stdout.flush()
        return subprocess.call([sys.executable, reader, rda] + names)
    lines = open(rdf, 'rb').read().decode('latin-1').splitlines()
    words = int(lines[1].split()[0])
    fields = {}
    for line in lines[2:]:
        parts = line.split()
        if len(parts) >= 5 and parts[1].isdigit():
            fields[parts[0].upper()] = (int(parts[1]), int(parts[2]), int(parts[4]))
    size = words * 2
    rows = []
    pos = 0
    while True:
        if pos + size > len(data):
            print('no end record')
            return 1
        record = struct.unpack_from('<%dH' % words, data, pos)
        if record[0] == 0xFFFF:
            break
        if (12345 + sum(record[:-1])) & 0xFFFF != record[-1]:
            print('bad checksum at record %d' % (pos // size))
            return 1
        deleted = 'VM' in fields and data[pos + (fields['VM'][1] - 1) * 2] == 1
        if not deleted:
            values = []
            for name in names:
                _type, word, length = fields[name.upper()]
                start = pos + (word - 1) * 2
                raw = data[start:start + length]
                values.append(raw.decode('koi8_r', errors='replace'))
            rows.append('|'.join(values))
        pos += size
    print('records %d' % len(rows))
    for row in rows:
        print('row ' + row)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
