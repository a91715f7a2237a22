#!/usr/bin/python3
"""Writes a small book of issued invoices KOF.RDA (NEW format) with its index
file KOF.X__ into the folder given, byte by byte from the table layout, apart
from the program's engine. Index 1 is over FAKT (text 10), STOR and KNIFA
(16-bit numbers), as the book is searched by "<invoice>;0;<book>".

    make_kof.py <folder> <invoice>:<book>:<posted> ...
"""
import struct
import sys

REC_BYTES = 20  # FAKT words 1-5, STOR 6, KNIFA 7, ZUCT 8, VM 9, checksum 10
FIELDS = [  # identifier, type, word index, length, width
    ('FAKT', 2, 1, 10, 10), ('STOR', 1, 6, 16, 5), ('KNIFA', 1, 7, 16, 5),
    ('ZUCT', 1, 8, 16, 5), ('VM', 1, 9, 1, 1)]


def checksum(words):
    return (12345 + sum(words[:-1])) & 0xFFFF


def record(words):
    words = list(words)
    words[-1] = checksum(words)
    return struct.pack('<%dH' % len(words), *words)


def text_words(text, nbytes):
    b = text.encode('ascii').ljust(nbytes, b' ')
    return list(struct.unpack('<%dH' % (nbytes // 2), b))


def descriptor(ident, ftype, word, length, width):
    return struct.pack('<BBhBBIhhh6s', ftype, 0, word - 1, length, 0, 0, 0, width, 0,
                       ident.ljust(6).encode('ascii'))


def new_head(first, count, sorted_count, checksum_total, field_count, name, reserved_at,
             rec_bytes=REC_BYTES):
    h = bytearray(142)
    struct.pack_into('<i', h, 0, -1)
    struct.pack_into('<I', h, 4, first)
    struct.pack_into('<H', h, 8, rec_bytes)
    struct.pack_into('<I', h, 10, 104)
    struct.pack_into('<H', h, 14, 38 + 22 * field_count)
    struct.pack_into('<I', h, 16, count)
    struct.pack_into('<I', h, 24, first)
    struct.pack_into('<H', h, 38, rec_bytes // 2 - 1)
    struct.pack_into('<H', h, 40, checksum_total)
    struct.pack_into('<H', h, 42, reserved_at)
    struct.pack_into('<H', h, 48, 22)
    struct.pack_into('<i', h, 50, sorted_count)
    struct.pack_into('<H', h, 104, 19)
    struct.pack_into('<H', h, 106, 11)
    struct.pack_into('<H', h, 114, field_count)
    struct.pack_into('<H', h, 116, rec_bytes // 2)
    struct.pack_into('<H', h, 118, rec_bytes)
    struct.pack_into('<H', h, 120, 38 + 22 * field_count)
    h[122:130] = name.ljust(8).encode('ascii')
    struct.pack_into('<H', h, 134, rec_bytes)
    h[141] = 2
    return bytes(h)


def key_field_record(ftype, word, length, key_word, ident):
    return (struct.pack('<BBhBB4s', ftype, 0, word - 1, length, 0, bytes(4)) +
            struct.pack('<BBhBB6s', ftype, 0, key_word - 1, length, 0, bytes(6)) +
            ident.ljust(12).encode('ascii'))


def index_part(fields, key_bytes, keys):
    f = len(fields)
    head_len = 142 + 22 * (f + 1) + 8 * f + 4 + 34 * f
    entry_len = key_bytes + 12
    body = bytearray()
    body += new_head(0, len(keys), 0, 0, f, 'kof', 0)
    body += b''.join(descriptor(i, t, w, l, wd) for i, t, w, l, wd, _ in fields) + bytes(22)
    body += bytes(8 * f) + bytes(4)
    body += b''.join(key_field_record(t, w, l, kw, i.upper()) for i, t, w, l, wd, kw in reversed(fields))
    assert len(body) == head_len
    for i, (key, recno) in enumerate(keys):
        nxt = -2 if i == len(keys) - 1 else -1
        body += key + struct.pack('<iiI', -1, nxt, recno + 1)
    return f, head_len, entry_len, bytes(body)


def main(folder, rows):
    invoices = []
    for row in rows:
        fakt, book, posted = row.split(':')
        invoices.append((fakt, int(book), int(posted)))
    recs = [record(text_words(f, 10) + [0, b, p, 0, 0]) for f, b, p in invoices]
    total = sum(struct.unpack('<H', r[-2:])[0] for r in recs) & 0xFFFF
    descs = b''.join(descriptor(*f) for f in FIELDS)
    reserved_at = 142 + len(descs)
    first = reserved_at + 40
    with open(folder + '/KOF.RDA', 'wb') as out:
        out.write(new_head(first, len(recs), len(recs), total, len(FIELDS), 'kof', reserved_at))
        out.write(descs + bytes(40) + b''.join(recs))

    key_fields = [('FAKT', 2, 1, 10, 10, 1), ('STOR', 1, 6, 16, 5, 6), ('KNIFA', 1, 7, 16, 5, 7)]
    keys = sorted(((f.ljust(10).encode('ascii') + struct.pack('<HH', 0, b), i)
                   for i, (f, b, p) in enumerate(invoices)),
                  key=lambda e: (e[0][:10], e[0][10:12][::-1], e[0][12:14][::-1]))
    parts = [index_part(key_fields, 14, keys)]
    k = len(parts)
    top_len = 12 + 4 * (k + 1)
    blocks = b''
    for f, head_len, entry_len, _ in parts:
        w = 1 + 4 * f
        blocks += struct.pack('<HHHH', head_len, entry_len, w, f) + bytes([0, 0, 0, 2, 0, 0, 0, 0]) * f
    offset = top_len + len(blocks)
    offsets = [0]
    for _, _, _, body in parts:
        offsets.append(offset)
        offset += len(body)
    with open(folder + '/KOF.X__', 'wb') as out:
        out.write(struct.pack('<IIH2x', 0, 0, k) + struct.pack('<%dI' % (k + 1), *offsets) + blocks +
                  b''.join(body for _, _, _, body in parts))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2:]))
