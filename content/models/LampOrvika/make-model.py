#!/usr/bin/env python3
"""Writes the Orvika table lamp as a designer's tool would export it: orvika.gltf with its
binary buffer (orvika.bin) and a walnut-grain texture (walnut.png) beside it. A round walnut
foot, a brass stem with a switch, and a head holding a linen drum shade and a bulb, as a small
node tree. Everything is made here from numbers, so running the script again gives the same
bytes:

    content/models/LampOrvika/make-model.py [OUT-FOLDER]    # default: beside the script
"""
import json
import math
import os
import struct
import sys
import zlib

SEGMENTS = 48  # around the lamp's axis


def lathe(profile, segments=SEGMENTS, v_scale=1.0):
    """A surface of revolution about +y through (radius, height) points, outward normals from
    the profile's tangent, u around and v along the profile."""
    positions, normals, uvs, indices = [], [], [], []
    length = [0.0]
    for (r0, y0), (r1, y1) in zip(profile, profile[1:]):
        length.append(length[-1] + math.hypot(r1 - r0, y1 - y0))
    for i, (r, y) in enumerate(profile):
        a = profile[max(i - 1, 0)]
        b = profile[min(i + 1, len(profile) - 1)]
        dr, dy = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dr, dy) or 1.0
        nr, ny = dy / n, -dr / n  # the profile runs upwards on the outside
        for s in range(segments + 1):
            t = 2.0 * math.pi * s / segments
            c, sn = math.cos(t), math.sin(t)
            positions.append((r * sn, y, r * c))
            normals.append((nr * sn, ny, nr * c))
            uvs.append((s / segments, length[i] / length[-1] * v_scale))
    row = segments + 1
    for i in range(len(profile) - 1):
        for s in range(segments):
            a, b = i * row + s, i * row + s + 1
            c, d = a + row, b + row
            indices += [a, b, c, b, d, c]
    return positions, normals, uvs, indices


def disc(radius, y, up, segments=SEGMENTS):
    """A flat cap facing up (+y) or down."""
    positions = [(0.0, y, 0.0)]
    normals = [(0.0, 1.0 if up else -1.0, 0.0)]
    uvs = [(0.5, 0.5)]
    indices = []
    for s in range(segments + 1):
        t = 2.0 * math.pi * s / segments
        positions.append((radius * math.sin(t), y, radius * math.cos(t)))
        normals.append(normals[0])
        uvs.append((0.5 + 0.5 * math.sin(t), 0.5 + 0.5 * math.cos(t)))
    for s in range(segments):
        a, b = 1 + s, 2 + s
        indices += [0, a, b] if up else [0, b, a]
    return positions, normals, uvs, indices


def merge(*parts):
    out = ([], [], [], [])
    for positions, normals, uvs, indices in parts:
        base = len(out[0])
        out[0].extend(positions)
        out[1].extend(normals)
        out[2].extend(uvs)
        out[3].extend(i + base for i in indices)
    return out


def sphere(radius, segments=32, rings=16):
    profile = [(radius * math.sin(math.pi * k / rings), -radius * math.cos(math.pi * k / rings))
               for k in range(rings + 1)]
    return lathe(profile, segments)


def walnut_png(size=128):
    """Walnut grain: dark wavy bands along v, from a small seeded generator of its own."""
    seed = 20261225
    phases = []
    for _ in range(8):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        phases.append(seed / 0x7FFFFFFF * 2.0 * math.pi)
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            wave = sum(math.sin(2.0 * math.pi * (k + 1) * y / size + phases[k]) / (k + 1)
                       for k in range(4))
            band = 0.5 + 0.5 * math.sin(2.0 * math.pi * (6 * x / size) + 1.5 * wave)
            fine = 0.5 + 0.5 * math.sin(2.0 * math.pi * 23 * x / size + phases[5] + wave)
            light = 0.62 + 0.25 * band + 0.13 * fine
            row += bytes((int(120 * light), int(82 * light), int(52 * light)))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, values, target, gltf_type, component, bounds=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        flat = [c for v in values for c in (v if isinstance(v, tuple) else (v,))]
        self.data += struct.pack("<%d%s" % (len(flat), fmt), *flat)
        self.views.append({"buffer": 0, "byteOffset": offset,
                           "byteLength": len(self.data) - offset, "target": target})
        accessor = {"bufferView": len(self.views) - 1, "componentType": component,
                    "count": len(values), "type": gltf_type}
        if bounds:
            width = len(values[0])
            accessor["min"] = [min(struct.unpack("<f", struct.pack("<f", v[a]))[0]
                                   for v in values) for a in range(width)]
            accessor["max"] = [max(struct.unpack("<f", struct.pack("<f", v[a]))[0]
                                   for v in values) for a in range(width)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def primitive(self, geometry, material):
        positions, normals, uvs, indices = geometry
        wide = len(positions) > 65535
        return {"attributes": {
                    "POSITION": self.add("f", positions, 34962, "VEC3", 5126, bounds=True),
                    "NORMAL": self.add("f", normals, 34962, "VEC3", 5126),
                    "TEXCOORD_0": self.add("f", uvs, 34962, "VEC2", 5126)},
                "indices": self.add("I" if wide else "H", indices, 34963, "SCALAR",
                                    5125 if wide else 5123),
                "material": material}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    buffer = Buffer()
    materials = [
        {"name": "Walnut", "pbrMetallicRoughness": {
            "baseColorTexture": {"index": 0}, "metallicFactor": 0.0, "roughnessFactor": 0.55}},
        {"name": "BrassBrushed", "pbrMetallicRoughness": {
            "baseColorFactor": [0.78, 0.56, 0.24, 1.0], "metallicFactor": 1.0,
            "roughnessFactor": 0.32}},
        {"name": "LinenShade", "doubleSided": True, "pbrMetallicRoughness": {
            "baseColorFactor": [0.86, 0.82, 0.74, 1.0], "metallicFactor": 0.0,
            "roughnessFactor": 0.85}},
        {"name": "BulbWarm", "emissiveFactor": [1.0, 0.78, 0.5], "pbrMetallicRoughness": {
            "baseColorFactor": [1.0, 0.96, 0.88, 1.0], "metallicFactor": 0.0,
            "roughnessFactor": 0.2}},
        {"name": "SwitchBlack", "pbrMetallicRoughness": {
            "baseColorFactor": [0.02, 0.02, 0.02, 1.0], "metallicFactor": 0.0,
            "roughnessFactor": 0.4}},
    ]
    # The foot: a walnut disc with a rounded upper edge, 0.16 m across.
    edge = [(0.08 - 0.01 + 0.01 * math.cos(math.pi / 2 * k / 8), 0.018 + 0.01 * math.sin(
        math.pi / 2 * k / 8) - 0.01) for k in range(9)]
    foot = merge(lathe([(0.08, 0.0)] + edge), disc(edge[-1][0], edge[-1][1], True),
                 disc(0.08, 0.0, False))
    # The stem: a brass tube 0.34 m high; the switch a small black box-like drum on it.
    stem = merge(lathe([(0.007, 0.0), (0.007, 0.34)], 24), disc(0.007, 0.34, True, 24))
    switch = lathe([(0.0, -0.012), (0.011, -0.012), (0.011, 0.012), (0.0, 0.012)], 24)
    # The shade: a linen drum, slightly tapered, with a rolled lip at top and bottom.
    shade_profile = []
    for k in range(17):
        t = k / 16
        wobble = 0.0005 * math.sin(math.pi * 6 * t)  # the fabric's soft ripple
        shade_profile.append((0.115 - 0.03 * t + wobble, -0.09 + 0.16 * t))
    shade = lathe(shade_profile, 72)
    bulb = sphere(0.028)
    meshes = [
        {"name": "Foot", "primitives": [buffer.primitive(foot, 0)]},
        {"name": "Stem", "primitives": [buffer.primitive(stem, 1)]},
        {"name": "Switch", "primitives": [buffer.primitive(switch, 4)]},
        {"name": "Shade", "primitives": [buffer.primitive(shade, 2)]},
        {"name": "Bulb", "primitives": [buffer.primitive(bulb, 3)]},
    ]
    half_turn = math.sqrt(0.5)
    nodes = [
        {"name": "Orvika", "children": [1, 2, 4]},
        {"name": "Base", "mesh": 0},
        {"name": "Stem", "mesh": 1, "translation": [0.0, 0.018, 0.0], "children": [3]},
        {"name": "Switch", "mesh": 2, "translation": [0.0, 0.12, 0.0],
         "rotation": [half_turn, 0.0, 0.0, half_turn]},
        {"name": "Head", "translation": [0.0, 0.37, 0.0], "children": [5, 6]},
        {"name": "Shade", "mesh": 3},
        {"name": "Bulb", "mesh": 4, "translation": [0.0, -0.02, 0.0]},
    ]
    png = walnut_png()
    with open(os.path.join(out, "walnut.png"), "wb") as f:
        f.write(png)
    with open(os.path.join(out, "orvika.bin"), "wb") as f:
        f.write(buffer.data)
    gltf = {
        "asset": {"version": "2.0", "generator": "Orvika lamp script"},
        "scene": 0,
        "scenes": [{"name": "Orvika", "nodes": [0]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9729, "minFilter": 9987}],
        "images": [{"name": "walnut", "uri": "walnut.png"}],
        "accessors": buffer.accessors,
        "bufferViews": buffer.views,
        "buffers": [{"uri": "orvika.bin", "byteLength": len(buffer.data)}],
    }
    with open(os.path.join(out, "orvika.gltf"), "w") as f:
        json.dump(gltf, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
