#!/usr/bin/python3
"""Prints the 76-byte grower-sales records of a balance file KS3M04.M<mm>, one
line each, fields joined by "|", read with struct apart from the program:
grower|delivery note|customer|type|invoice|document|variable symbol|date|item|
quantity|value|vat|signed value|paid|kind|issue. Dates as day numbers, reals
with two decimals.

    read_grower_balance.py <file>
"""
import os
import struct
import sys


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'agendas', 'testdata'))
from pascal_fields import pstr, real48  # noqa: E402


def short_string(b):
    return pstr(b).decode('cp852')


data = open(sys.argv[1], 'rb').read()
assert len(data) % 76 == 0, len(data)
for k in range(0, len(data), 76):
    r = data[k:k + 76]
    grower, note, customer, dp, invoice, document = struct.unpack_from('<HiHBii', r, 0)
    vs = short_string(r[17:28])
    date, = struct.unpack_from('<H', r, 28)
    item = short_string(r[30:46])
    reals = [real48(r[46 + 6 * i:52 + 6 * i]) for i in range(4)]
    paid, = struct.unpack_from('<H', r, 70)
    kind = short_string(r[72:75])
    print('|'.join(str(x) for x in [grower, note, customer, dp, invoice, document, vs, date, item]
                   + ['%.2f' % v for v in reals] + [paid, kind, r[75]]))
