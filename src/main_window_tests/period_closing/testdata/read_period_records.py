#!/usr/bin/env python3
# Reads a month's files by their byte layout alone.
#   documents <file>: one line per 146-byte document record:
#     "<flags> <ordinal> <warehouse> <number> <type> <daymonth> <quantity> <amount> <cardlink> <doclink>"
#   payments <file>: one line per 277-byte invoice header:
#     "<number> <payment day number> <amount paid>"
import os, struct, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../../agendas/testdata'))
from pascal_fields import real48  # noqa: E402


kind, name = sys.argv[1], sys.argv[2]
data = open(name, 'rb').read()
if kind == 'documents':
    assert len(data) % 146 == 0, 'document file length'
    for pos in range(0, len(data), 146):
        r = data[pos:pos + 146]
        flags, ordinal, warehouse, number, dp = struct.unpack_from('<HBiiB', r, 0)
        daymonth, = struct.unpack_from('<h', r, 22)
        card, doc = struct.unpack_from('<ii', r, 138)
        print('%d %d %d %d %d %d %.2f %.2f %d %d' % (flags, ordinal, warehouse, number, dp, daymonth,
                                                   real48(r[106:112]), real48(r[132:138]), card, doc))
elif kind == 'payments':
    assert len(data) % 277 == 0, 'invoice file length'
    for pos in range(0, len(data), 277):
        r = data[pos:pos + 277]
        number, = struct.unpack_from('<i', r, 2)
        day, = struct.unpack_from('<H', r, 130)
        print('%d %d %.2f' % (number, day, real48(r[132:138])))
