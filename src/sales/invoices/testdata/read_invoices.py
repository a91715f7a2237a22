#!/usr/bin/env python3
# Reads the yearly invoice index and a month's invoice file by their byte
# layout alone and prints them: "index <sorted> <deleted> <sortedCount>",
# one "entry <number> <flags> <customer> <month> <record>" line per entry,
# then one "header <number> <partner> <name> <total> <docs> <own>" per header.
import struct, sys

def real48(b):
    exponent = b[0]
    if exponent == 0:
        return 0.0
    mantissa = int.from_bytes(b[1:6], 'little') & ((1 << 39) - 1)
    sign = -1.0 if b[5] & 0x80 else 1.0
    return sign * 2.0 ** (exponent - 129) * (1 + mantissa / 2.0 ** 39)

index = open(sys.argv[1], 'rb').read()
assert len(index) % 13 == 0, 'index length'
sorted_flag, deleted, _, sorted_count = struct.unpack_from('<ih3si', index, 0)
print('index', sorted_flag, deleted, sorted_count)
for pos in range(13, len(index), 13):
    print('entry %d %d %d %d %d' % struct.unpack_from('<iHhBi', index, pos))
if len(sys.argv) > 2:
    month = open(sys.argv[2], 'rb').read()
    assert len(month) % 277 == 0, 'month length'
    for pos in range(0, len(month), 277):
        r = month[pos:pos + 277]
        flags, number, partner = struct.unpack_from('<Hih', r, 0)
        name = r[9:9 + r[8]].decode('cp852')
        total = real48(r[122:128])
        docs = struct.unpack_from('<5i', r, 140)
        own, = struct.unpack_from('<i', r, 269)
        print('header %d %d %s %.2f %s %d' % (number, partner, name.strip() or '-', total,
                                             ','.join(map(str, docs)), own))
if len(sys.argv) > 3 and sys.argv[3] == 'full':
    r = open(sys.argv[2], 'rb').read()[0:277]
    def text(off, n):  # the bytes in hex: Kamenický has no Python codec
        return r[off + 1:off + 1 + min(r[off], n)].hex()
    u16 = lambda o: struct.unpack_from('<H', r, o)[0]
    i16 = lambda o: struct.unpack_from('<h', r, o)[0]
    i32 = lambda o: struct.unpack_from('<i', r, o)[0]
    fields = [
        ('flags', u16(0)), ('number', i32(2)), ('partner', i16(6)), ('name', text(8, 20)),
        ('revenue', i32(29)), ('receivables', i32(33)), ('contract', text(37, 20)),
        ('recipient', text(58, 30)), ('transport', text(89, 15)), ('note', text(105, 10)),
        ('issue', u16(116)), ('supply', u16(118)), ('due', u16(120)), ('total', '%.2f' % real48(r[122:128])),
        ('bank', r[128]), ('payment', r[129]), ('paid', u16(130)), ('paidAmount', '%.2f' % real48(r[132:138])),
        ('constant', i16(138)), ('docs', ','.join(str(i32(140 + 4 * i)) for i in range(5))),
        ('bases', ','.join('%.2f' % real48(r[160 + 6 * i:166 + 6 * i]) for i in range(7))),
        ('vats', ','.join('%.2f' % real48(r[202 + 6 * i:208 + 6 * i]) for i in range(7))),
        ('discount1', i16(244)), ('discount1Name', u16(246)), ('vatCode', r[248]), ('period', u16(249)),
        ('kind', i16(251)), ('dealer', i16(253)), ('desk', r[255]), ('discount2', i16(256)),
        ('discount2Name', u16(258)), ('mode', r[260]), ('mask', r[261]), ('clerk', r[262]),
        ('reserved263', r[263]), ('cashier', r[264]), ('reserved265', r[265:269].hex()), ('own', i32(269)),
        ('message', i32(273)),
    ]
    for name, value in fields:
        print('field %s=%s' % (name, value))
