#!/usr/bin/env python3
"""Pixel statistics of 8-bit RGBA PNG files (what the renderer writes), for the shell tests.

    png-stats.py FILE...   one line per file: NAME WIDTH HEIGHT OPAQUE_FRACTION DISTINCT_COLOURS
                           LUMA_SPREAD EXTENT (OPAQUE_FRACTION: pixels with alpha above 200;
                           LUMA_SPREAD: the standard deviation of the luma of the pixels that are
                           not clear; EXTENT: the larger side of the box around the opaque pixels,
                           as a fraction of the picture's side)
"""
import math
import os
import struct
import sys
import zlib


def read_rgba(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError(f"{path}: not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, b"".join(rows)


for path in sys.argv[1:]:
    width, height, pixels = read_rgba(path)
    count = width * height
    opaque, colours, lumas = 0, set(), []
    left, right, top, bottom = width, -1, height, -1
    for i in range(0, len(pixels), 4):
        r, g, b, alpha = pixels[i:i + 4]
        if alpha > 200:
            opaque += 1
            x, y = (i // 4) % width, (i // 4) // width
            left, right, top, bottom = min(left, x), max(right, x), min(top, y), max(bottom, y)
        colours.add((r, g, b, alpha))
        if alpha > 0:
            lumas.append(0.2126 * r + 0.7152 * g + 0.0722 * b)
    mean = sum(lumas) / len(lumas) if lumas else 0.0
    spread = math.sqrt(sum((v - mean) ** 2 for v in lumas) / len(lumas)) if lumas else 0.0
    extent = max(right - left + 1, bottom - top + 1, 0) / max(width, height)
    print(f"{os.path.basename(path)} {width} {height} {opaque / count:.3f} {len(colours)} "
          f"{spread:.1f} {extent:.2f}")
