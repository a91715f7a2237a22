#!/usr/bin/env python3
"""Writes the accounting-table fixtures of the storage tests, byte by byte from
the table layouts (independently of the engine):

  KNIHA.RDF, KNIHA.RDA  plain table: 3 records sorted by CISLO, end record
  ZBOZI.RDA, ZBOZI.X__  NEW-format table of 4 records with three indexes:
                        1 over KOD (text, Czech order), 2 over CISLO (bits),
                        3 over KOD and CISLO

Run it in this folder: python3 make_rda_fixtures.py
"""
import struct

def checksum(words):
    return (12345 + sum(words[:-1])) & 0xFFFF

def record(words):
    words = list(words)
    words[-1] = checksum(words)
    return struct.pack('<%dH' % len(words), *words)

def text_words(text, nbytes):
    b = text.encode('ascii').ljust(nbytes, b' ')
    return list(struct.unpack('<%dH' % (nbytes // 2), b))

def dec_words(value_hundredths):
    # two words of four decimal digits each, most significant first
    return [value_hundredths // 10000, value_hundredths % 10000]

def day1900(d, m, y):
    return ((y - 1900) * 12 + m - 1) * 31 + d - 1

# --- KNIHA: 12 words. CISLO bits 16 @1, NAZEV text 10 @2, CASTKA words 2 @7 (2 dec),
# DATUM day 1900 @9, VM 1 bit @10, word 11 spare, word 12 checksum.
KNIHA_RDF = (
    "KNIHA.RDA\r\n"
    "12 1\r\n"
    "CISLO  1 1 0 16 0 5 0\r\n"
    "NAZEV  2 2 0 10 0 10 0\r\n"
    "CASTKA 4 7 200 2 0 12 0\r\n"
    "DATUM  14 9 0 0 0 10 0\r\n"
    "VM     1 10 0 1 0 1 0\r\n"
    "$\r\n")

def kniha(cislo, nazev, castka, datum):
    return record([cislo] + text_words(nazev, 10) + dec_words(castka) + [day1900(*datum), 0, 0, 0])

rows = [kniha(10, 'Alfa', 12550, (1, 2, 2005)),
        kniha(20, 'Beta', 100, (15, 3, 2005)),
        kniha(30, 'Gama', 99999, (31, 12, 2006))]
total = sum(struct.unpack('<H', r[-2:])[0] for r in rows) & 0xFFFF
end = struct.pack('<3H', 0xFFFF, total, 0) + bytes(24 - 6)
with open('KNIHA.RDF', 'w', newline='') as f:
    f.write(KNIHA_RDF)
with open('KNIHA.RDA', 'wb') as f:
    f.write(b''.join(rows) + end)

# --- ZBOZI: NEW format, 8 words. KOD text 6 @1, CISLO bits 16 @4, VM 1 bit @5,
# words 6-7 spare, word 8 checksum.
FIELDS = [  # identifier, type, word index, length, width
    ('kod', 2, 1, 6, 6), ('cislo', 1, 4, 16, 5), ('vm', 1, 5, 1, 1)]
REC_BYTES = 16

def descriptor(ident, ftype, word, length, width):
    return struct.pack('<BBhBBIhhh6s', ftype, 0, word - 1, length, 0, 0, 0, width, 0,
                       ident.ljust(6).encode('ascii'))

def new_head(first, count, sorted_count, checksum_total, field_count, name, reserved_at):
    h = bytearray(142)
    struct.pack_into('<i', h, 0, -1)
    struct.pack_into('<I', h, 4, first)
    struct.pack_into('<H', h, 8, REC_BYTES)
    struct.pack_into('<I', h, 10, 104)
    struct.pack_into('<H', h, 14, 38 + 22 * field_count)
    struct.pack_into('<I', h, 16, count)
    struct.pack_into('<I', h, 24, first)
    struct.pack_into('<H', h, 38, REC_BYTES // 2 - 1)
    struct.pack_into('<H', h, 40, checksum_total)
    struct.pack_into('<H', h, 42, reserved_at)
    struct.pack_into('<H', h, 48, 22)
    struct.pack_into('<i', h, 50, sorted_count)
    struct.pack_into('<H', h, 104, 19)
    struct.pack_into('<H', h, 106, 11)
    struct.pack_into('<H', h, 114, field_count)
    struct.pack_into('<H', h, 116, REC_BYTES // 2)
    struct.pack_into('<H', h, 118, REC_BYTES)
    struct.pack_into('<H', h, 120, 38 + 22 * field_count)
    h[122:130] = name.ljust(8).encode('ascii')
    struct.pack_into('<H', h, 134, REC_BYTES)
    h[141] = 2
    return bytes(h)

def zbozi(kod, cislo, vm=0):
    return record(text_words(kod, 6) + [cislo, vm << 15, 0, 0, 0])

goods = [('A001', 7), ('B002', 5), ('C003', 9), ('D004', 1)]
zrows = [zbozi(k, c) for k, c in goods]
ztotal = sum(struct.unpack('<H', r[-2:])[0] for r in zrows) & 0xFFFF
descs = b''.join(descriptor(*f) for f in FIELDS)
reserved_at = 142 + len(descs)
first = reserved_at + 40
with open('ZBOZI.RDA', 'wb') as f:
    f.write(new_head(first, len(zrows), len(zrows), ztotal, len(FIELDS), 'zbozi', reserved_at))
    f.write(descs + bytes(40) + b''.join(zrows))

# --- ZBOZI.X__: indexes 1 (KOD, text, compare kind 2), 2 (CISLO, bits) and
# 3 (KOD then CISLO).
def key_field_record(ftype, word, length, key_word, ident):
    return (struct.pack('<BBhBB4s', ftype, 0, word - 1, length, 0, bytes(4)) +
            struct.pack('<BBhBB6s', ftype, 0, key_word - 1, length, 0, bytes(6)) +
            ident.ljust(12).encode('ascii'))

def index_part(fields, key_bytes, keys):
    # fields: (identifier, type, word, length, width, key word); keys: (key bytes, record) in key order
    f = len(fields)
    head_len = 142 + 22 * (f + 1) + 8 * f + 4 + 34 * f
    entry_len = key_bytes + 12
    body = bytearray()
    body += new_head(0, len(keys), 0, 0, f, 'zbozi', 0)
    body += b''.join(descriptor(i, t, w, l, wd) for i, t, w, l, wd, _ in fields) + bytes(22)
    body += bytes(8 * f) + bytes(4)
    # key-field records in reverse order: they are paired by identifier
    body += b''.join(key_field_record(t, w, l, kw, i.upper()) for i, t, w, l, wd, kw in reversed(fields))
    assert len(body) == head_len
    for i, (key, recno) in enumerate(keys):
        nxt = -2 if i == len(keys) - 1 else -1
        body += key + struct.pack('<iiI', -1, nxt, recno + 1)
    return f, head_len, entry_len, bytes(body)

KOD = ('kod', 2, 1, 6, 6, 1)
by_kod = [(k.ljust(6).encode('ascii'), i) for i, (k, c) in enumerate(goods)]
by_cislo = sorted(((struct.pack('<H', c), i) for i, (k, c) in enumerate(goods)), key=lambda e: e[0][::-1])
by_both = [(k.ljust(6).encode('ascii') + struct.pack('<H', c), i) for i, (k, c) in enumerate(goods)]
parts = [index_part([KOD], 6, by_kod),
         index_part([('cislo', 1, 4, 16, 5, 1)], 2, by_cislo),
         index_part([KOD, ('cislo', 1, 4, 16, 5, 4)], 8, by_both)]
k = len(parts)  # index numbers 0 to k; 0 unused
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
with open('ZBOZI.X__', 'wb') as f:
    f.write(struct.pack('<IIH2x', 0, 0, k) + struct.pack('<%dI' % (k + 1), *offsets) + blocks +
            b''.join(body for _, _, _, body in parts))
