#!/usr/bin/env python3
"""Reads an accounting-system table of the plain format by its bytes alone,
with the field layout of its text definition (.RDF): fixed records of 16-bit
little-endian words, the last word of each 12345 plus the others modulo
65536, then the end record (FFFF hex, the checksum total, the append count).

    read_rda.py <definition.RDF> <data.RDA> FIELD ...

Prints "records <n>", then one "row" line per live record with the named
text fields (KOI8-CS decoded) separated by "|". Exits 1 on a damaged file.
"""
import struct
import sys


def layout(rdf):
    lines = open(rdf, 'rb').read().decode('ascii').split('\r\n')
    words = int(lines[1].split()[0])
    fields = {}
    for line in lines[2:]:
        if line.startswith('$') or not line.strip():
            break
        ident = line[:6].strip()
        parts = line[6:].split()
        fields[ident] = (int(parts[0]), int(parts[1]), int(parts[3]), int(parts[2]))  # type, word, length, format
    return words, fields


def main(rdf, rda, names):
    words, fields = layout(rdf)
    size = words * 2
    data = open(rda, 'rb').read()
    if len(data) % size != 0:
        print('length %d is no multiple of %d' % (len(data), size))
        return 1
    total = 0
    rows = []
    ended = False
    for pos in range(0, len(data), size):
        record = struct.unpack_from('<%dH' % words, data, pos)
        if record[0] == 0xFFFF:
            if record[1] != total & 0xFFFF:
                print('checksum total %d, records give %d' % (record[1], total & 0xFFFF))
                return 1
            ended = pos + size == len(data)
            break
        if (12345 + sum(record[:-1])) & 0xFFFF != record[-1]:
            print('bad checksum at %d' % pos)
            return 1
        total += record[-1]
        vm = fields.get('VM')
        # The deletion mark is a bit field: its format gives the bit counted
        # from the word's most significant bit.
        if vm and (record[vm[1] - 1] >> (15 - vm[3] % 100)) & 1:
            continue
        values = []
        for name in names:
            ftype, word, length, _ = fields[name]
            raw = data[pos + (word - 1) * 2:pos + (word - 1) * 2 + length]
            values.append(raw.decode('koi8_r', errors='replace'))
        rows.append('|'.join(values))
    if not ended:
        print('no end record')
        return 1
    print('records %d' % len(rows))
    for row in rows:
        print('row ' + row)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
