#!/usr/bin/env python3
"""Draws the Quarn Hub emblem and writes the bundle icons and the default window icon's pixels.

Run from anywhere: python3 native/icons/make_icons.py. The outputs are committed, so a build needs
neither Python nor an image library; run it again only when the emblem changes.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PIXELS_SOURCE = os.path.join(HERE, "..", "src", "context", "default_window_icon_pixels.cpp")

DARK_BLUE = (20, 48, 122)
CYAN = (34, 211, 238)
BLACK = (0, 0, 0)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def emblem_colour(x, y):
    """Colour at a point of the unit square, or None where the emblem is transparent."""
    radius = math.hypot(x - 0.47, y - 0.47)
    tail = segment_distance(x, y, 0.60, 0.60, 0.86, 0.86)
    if tail < 0.075:
        return CYAN
    if tail < 0.105:
        return BLACK
    if 0.27 <= radius <= 0.37:
        return DARK_BLUE
    if 0.24 <= radius <= 0.40:
        return BLACK
    if radius < 0.075:
        return CYAN
    return None


def render(size, samples=4):
    pixels = bytearray()
    for row in range(size):
        for column in range(size):
            red = green = blue = covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = emblem_colour((column + (sx + 0.5) / samples) / size,
                                           (row + (sy + 0.5) / samples) / size)
                    if colour is not None:
                        red, green, blue = red + colour[0], green + colour[1], blue + colour[2]
                        covered += 1
            if covered == 0:
                pixels += bytes(4)
            else:
                pixels += bytes((red // covered, green // covered, blue // covered,
                                 round(255 * covered / samples ** 2)))
    return bytes(pixels)


def png(size, rgba):
    rows = b"".join(b"\x00" + rgba[row * size * 4:(row + 1) * size * 4] for row in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def ico(images):
    """An ICO file whose entries are PNG images, the form every current system reads."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory, data = b"", b""
    for size, image in images:
        dimension = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return header + directory + data


def icns(entries):
    body = b"".join(kind + struct.pack(">I", len(image) + 8) + image for kind, image in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def pixels_source(rgba):
    lines = []
    for offset in range(0, len(rgba), 16):
        lines.append("    " + ", ".join(f"0x{byte:02x}" for byte in rgba[offset:offset + 16]) + ",")
    return ("// Written by native/icons/make_icons.py from the emblem of icons/32x32.png. Do not edit.\n"
            "#include \"src/context/default_window_icon.h\"\n\n"
            "namespace quarn::context {\n\n"
            "const std::array<std::uint8_t, kDefaultWindowIconBytes> kDefaultWindowIconPixels{\n" +
            "\n".join(lines) + "\n};\n\n}  // namespace quarn::context\n")


def main():
    renders = {size: render(size) for size in (16, 32, 48, 64, 128, 256, 512)}
    pngs = {size: png(size, rgba) for size, rgba in renders.items()}
    outputs = {
        "32x32.png": pngs[32],
        "64x64.png": pngs[64],
        "128x128.png": pngs[128],
        "128x128@2x.png": pngs[256],
        "icon.png": pngs[512],
        "icon.ico": ico([(size, pngs[size]) for size in (16, 32, 48, 256)]),
        "icon.icns": icns([(b"icp4", pngs[16]), (b"icp5", pngs[32]), (b"ic07", pngs[128]),
                           (b"ic08", pngs[256]), (b"ic09", pngs[512])]),
    }
    for name, data in outputs.items():
        with open(os.path.join(HERE, name), "wb") as stream:
            stream.write(data)
    with open(PIXELS_SOURCE, "w", encoding="ascii") as stream:
        stream.write(pixels_source(renders[32]))


if __name__ == "__main__":
    main()
