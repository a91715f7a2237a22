#!/usr/bin/python3
"""Writes the accounting system's cash book as that system keeps it, byte by
byte from the table layout and apart from the program's engine: the data
file <table>.RDA (NEW format) and its index file <table>.X__.

    make_pok.py <folder> POK  <rows file>   indexes 1 (CD, POKLA), 3 (POKLA, DATUM)
    make_pok.py <folder> POKC <rows file>   index 1 (POKLA)

Each line of the rows file is "CD;POKLA;DATUM[;1]" (1: deleted). Both tables
have one record layout: CD text 10, POKLA text 3, PCD text 10, DATUM text 8,
KU text 1, TEXT text 40, VAL text 13, KCS text 13, VS text 10, VM one bit.
Key fields compare as plain bytes.
"""
import os
import struct
import sys

# The table and index heads as the book of issued invoices' writer lays them out.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..',
                                'codelists', 'accounting', 'testdata'))
from make_kof import descriptor, key_field_record, new_head  # noqa: E402

FIELDS = [  # identifier, type, word index, length, width
    ('CD', 2, 1, 10, 10), ('POKLA', 2, 6, 3, 3), ('PCD', 2, 8, 10, 10), ('DATUM', 2, 13, 8, 8),
    ('KU', 2, 17, 1, 1), ('TEXT', 2, 18, 40, 40), ('VAL', 2, 38, 13, 13), ('KCS', 2, 45, 13, 13),
    ('VS', 2, 52, 10, 10), ('VM', 1, 57, 1, 1)]
REC_WORDS = 58  # the fields, then the checksum word
REC_BYTES = REC_WORDS * 2
INDEXES = {'POK': {1: ['CD', 'POKLA'], 3: ['POKLA', 'DATUM']}, 'POKC': {1: ['POKLA']}}


def field(ident):
    return next(f for f in FIELDS if f[0] == ident)


def record(row):
    data = bytearray(REC_BYTES)
    for ident, value in (('CD', row[0]), ('POKLA', row[1]), ('DATUM', row[2])):
        _, _, word, length, _ = field(ident)
        data[(word - 1) * 2:(word - 1) * 2 + length] = value.encode('ascii').ljust(length, b' ')
    if len(row) > 3 and row[3] == '1':
        struct.pack_into('<H', data, (field('VM')[2] - 1) * 2, 0x8000)
    words = struct.unpack('<%dH' % REC_WORDS, bytes(data))
    struct.pack_into('<H', data, REC_BYTES - 2, (12345 + sum(words[:-1])) & 0xFFFF)
    return bytes(data)


def index_part(name, idents, records):
    fields = []
    key_word = 1
    for ident in idents:
        _, ftype, word, length, width = field(ident)
        fields.append((ident, ftype, word, length, width, key_word))
        key_word += (length + 1) // 2
    key_bytes = (key_word - 1) * 2
    keys = []
    for recno, rec in enumerate(records):
        key = b''.join(rec[(w - 1) * 2:(w - 1) * 2 + (l + 1) // 2 * 2] for _, _, w, l, _, _ in fields)
        keys.append((key, recno))
    keys.sort()
    f = len(fields)
    head_len = 142 + 22 * (f + 1) + 8 * f + 4 + 34 * f
    entry_len = key_bytes + 12
    body = bytearray(new_head(0, len(keys), 0, 0, f, name.lower(), 0, REC_BYTES))
    body += b''.join(descriptor(i, t, w, l, wd) for i, t, w, l, wd, _ in fields) + bytes(22)
    body += bytes(8 * f) + bytes(4)
    body += b''.join(key_field_record(t, w, l, kw, i) for i, t, w, l, wd, kw in reversed(fields))
    assert len(body) == head_len
    for i, (key, recno) in enumerate(keys):
        nxt = -2 if i == len(keys) - 1 else -1
        body += key + struct.pack('<iiI', -1, nxt, recno + 1)
    return f, head_len, entry_len, bytes(body)


def main(folder, table, rows_file):
    rows = [line.strip().split(';') for line in open(rows_file) if line.strip()]
    recs = [record(r) for r in rows]
    total = sum(struct.unpack('<H', r[-2:])[0] for r in recs) & 0xFFFF
    descs = b''.join(descriptor(*f) for f in FIELDS)
    reserved_at = 142 + len(descs)
    first = reserved_at + 40
    with open('%s/%s.RDA' % (folder, table), 'wb') as out:
        out.write(new_head(first, len(recs), len(recs), total, len(FIELDS), table.lower(),
                           reserved_at, REC_BYTES))
        out.write(descs + bytes(40) + b''.join(recs))

    numbers = INDEXES[table]
    parts = {n: index_part(table, idents, recs) for n, idents in numbers.items()}
    k = max(numbers)
    top_len = 12 + 4 * (k + 1)
    blocks = b''
    for n in sorted(parts):
        f, head_len, entry_len, _ = parts[n]
        blocks += struct.pack('<HHHH', head_len, entry_len, 1 + 4 * f, f) + bytes(8) * f
    offset = top_len + len(blocks)
    offsets = [0] * (k + 1)
    for n in sorted(parts):
        offsets[n] = offset
        offset += len(parts[n][3])
    with open('%s/%s.X__' % (folder, table), 'wb') as out:
        out.write(struct.pack('<IIH2x', 0, 0, k) + struct.pack('<%dI' % (k + 1), *offsets) + blocks +
                  b''.join(parts[n][3] for n in sorted(parts)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
