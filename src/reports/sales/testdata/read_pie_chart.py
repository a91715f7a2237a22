#!/usr/bin/env python3
"""Reads a sales pie-chart definition (<name>.GRF, exactly 53 bytes).

    read_pie_chart.py <file>

Prints: months customer item_length summing detail identification allgoods
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
if len(data) != 53:
    sys.exit("size %d" % len(data))
months, customer = struct.unpack_from("<Hh", data, 0)
item_length = data[4]
summing, detail, identification = struct.unpack_from("<HHH", data, 15)
all_goods = data[52]
print(months, customer, item_length, summing, detail, identification, all_goods)
