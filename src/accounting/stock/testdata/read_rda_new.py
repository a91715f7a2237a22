#!/usr/bin/env python3
"""Reads an accounting-system table of the NEW format by its bytes alone: the
142-byte head (FFFFFFFF hex, first record offset, record length, record
count, checksum total, field count), the 22-byte field descriptors after it,
then fixed records of 16-bit little-endian words, the last word of each
12345 plus the others modulo 65536.

    read_rda_new.py <data.RDA> FIELD ...

Prints "records <n>", then one "row" line per record with the named text
fields (KOI8-CS decoded) separated by "|". Exits 1 on a damaged file.
"""
import struct
import sys


def main(rda, names):
    data = open(rda, 'rb').read()
    if len(data) < 142 or data[0:4] != b'\xff\xff\xff\xff':
        print('no NEW head')
        return 1
    first = struct.unpack_from('<I', data, 4)[0] & 0xFFFF
    size = struct.unpack_from('<H', data, 8)[0]
    count = struct.unpack_from('<I', data, 16)[0]
    total_stored = struct.unpack_from('<H', data, 40)[0]
    field_count = struct.unpack_from('<H', data, 114)[0]
    fields = {}
    for i in range(field_count):
        (ftype, _pos, word0, length, _dec, _cl, _p5, _width, _p7,
         ident) = struct.unpack_from('<BBhBBIhhh6s', data, 142 + 22 * i)
        fields[ident.decode('ascii').strip().upper()] = (word0, length)
    if first + count * size > len(data):
        print('records run past the end: %d records of %d from %d, %d bytes' % (count, size, first, len(data)))
        return 1
    total = 0
    rows = []
    words = size // 2
    for n in range(count):
        pos = first + n * size
        record = struct.unpack_from('<%dH' % words, data, pos)
        if (12345 + sum(record[:-1])) & 0xFFFF != record[-1]:
            print('bad checksum at record %d' % n)
            return 1
        total += record[-1]
        values = []
        for name in names:
            word0, length = fields[name.upper()]
            raw = data[pos + word0 * 2:pos + word0 * 2 + length]
            values.append(raw.decode('koi8_r', errors='replace'))
        rows.append('|'.join(values))
    if total & 0xFFFF != total_stored:
        print('checksum total %d, records give %d' % (total_stored, total & 0xFFFF))
        return 1
    print('records %d' % len(rows))
    for row in rows:
        print('row ' + row)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2:]))
