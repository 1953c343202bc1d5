#!/usr/bin/python3
"""Makes the game's texture fonts (".tf", chunked form) from a free display font.

    /usr/bin/python3 tools/make_font.py            remakes Resources/Interface/Salsa28.tf and
                                                   Salsa64.tf (needs python3-freetype and
                                                   fonts-comic-neue: tools/setup.sh --tools)
    /usr/bin/python3 tools/make_font.py --sample F writes a small fixed font to F without FreeType;
                                                   the loader's tests read it back

The face is Comic Neue Bold: a friendly hand-lettered look that suits a card table, with open
shapes and a large x-height that stay legible at 28 pixels. Each glyph is rendered with FreeType
into a white-on-transparent atlas (coverage in alpha) with a transparent margin around it, so
linear filtering never bleeds a neighbour into it. Kerning comes from the face's pair-positioning
table, since this face has no old-style kerning table for FreeType to read.

File layout (all integers little-endian): the 8-byte signature, then chunks of
uint32 body size n, uint32 CRC-32 of the body, n bytes of body (uint32 type, then its data).
Types: 0 end, 1 PNG image, 2 glyphs, 3 kerning pairs, 4 attributes (UTF-8 name/value pairs).
"""

import os
import struct
import sys
import zlib

SIGNATURE = bytes([0x54, 0x83, 0x7C, 0x31, 0x2E, 0x34, 0x30, 0x7C])
CHUNK_END, CHUNK_IMAGE, CHUNK_GLYPHS, CHUNK_KERNING, CHUNK_ATTRIBUTES = 0, 1, 2, 3, 4

FACE_FILE = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
SIZES = ((28, "Salsa28.tf"), (64, "Salsa64.tf"))
CODES = list(range(32, 127)) + list(range(160, 256))
PAD = 2  # transparent margin around every glyph image in the atlas


# ---- writing -------------------------------------------------------------------------------

def png_rgba(width, height, rows):
    """Encodes rows (each width*4 bytes of RGBA) as a PNG file."""
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def font_chunk(kind, data):
    body = struct.pack("<I", kind) + data
    return struct.pack("<II", len(body), zlib.crc32(body) & 0xFFFFFFFF) + body


def font_file(png, glyphs, kerning, attributes):
    """The chunked font: glyphs are (code, outlay x, y, width, height, source x, y, width,
    height), kerning (first, second, amount), attributes (name, value) text pairs."""
    glyph_data = struct.pack("<I", len(glyphs)) + b"".join(
        struct.pack("<H8h", *g) for g in glyphs)
    kerning_data = struct.pack("<I", len(kerning)) + b"".join(
        struct.pack("<HHh", *k) for k in kerning)
    attribute_data = struct.pack("<I", len(attributes)) + b"".join(
        name.encode("utf-8") + b"\x00" + value.encode("utf-8") + b"\x00"
        for name, value in attributes)
    return (SIGNATURE + font_chunk(CHUNK_IMAGE, png) + font_chunk(CHUNK_GLYPHS, glyph_data) +
            font_chunk(CHUNK_KERNING, kerning_data) +
            font_chunk(CHUNK_ATTRIBUTES, attribute_data) + font_chunk(CHUNK_END, b""))


def write_sample(path):
    """A 4 x 2 image (top row opaque white, bottom row clear), three glyphs including one above
    U+00FF, a pair given twice (the first amount must win) and attributes in non-ASCII text."""
    rows = [[255, 255, 255, 255] * 4, [255, 255, 255, 0] * 4]
    glyphs = [(65, 1, 2, 10, 20, 0, 0, 2, 1),
              (86, -1, 3, 9, 20, 2, 0, 2, 2),
              (0x20AC, 0, -4, 12, 21, 1, 1, 3, 1)]
    kerning = [(65, 86, -3), (65, 86, 5), (86, 65, 2)]
    attributes = [("Größe", "zwölf €"), ("Name", "Probe")]
    with open(path, "wb") as out:
        out.write(font_file(png_rgba(4, 2, rows), glyphs, kerning, attributes))


# ---- kerning from the pair-positioning table -------------------------------------------------

def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def s16(data, at):
    return struct.unpack_from(">h", data, at)[0]


def coverage(data, at):
    """Glyph ids of a coverage table, in coverage order."""
    if u16(data, at) == 1:
        return [u16(data, at + 4 + 2 * i) for i in range(u16(data, at + 2))]
    ids = []
    for i in range(u16(data, at + 2)):
        first, last = u16(data, at + 4 + 6 * i), u16(data, at + 6 + 6 * i)
        ids.extend(range(first, last + 1))
    return ids


def class_def(data, at):
    """Glyph id -> class of a class definition table (absent ids are class 0)."""
    classes = {}
    if u16(data, at) == 1:
        start = u16(data, at + 2)
        for i in range(u16(data, at + 4)):
            classes[start + i] = u16(data, at + 6 + 2 * i)
    else:
        for i in range(u16(data, at + 2)):
            first, last, cls = (u16(data, at + 4 + 6 * i + k) for k in (0, 2, 4))
            for gid in range(first, last + 1):
                classes[gid] = cls
    return classes


def value_size(fmt):
    return 2 * bin(fmt).count("1")


def x_advance(data, at, fmt):
    """The XAdvance field of a value record, 0 when the format has none."""
    if not fmt & 4:
        return 0
    return s16(data, at + 2 * bin(fmt & 3).count("1"))


def pair_kerning(face_path, wanted_ids):
    """(left id, right id) -> XAdvance in font units from the first pair lookups of the kern
    feature; earlier subtables win, as in shaping."""
    data = open(face_path, "rb").read()
    gpos = None
    for i in range(u16(data, 4)):
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        if tag == b"GPOS":
            gpos = offset
    pairs = {}
    if gpos is None:
        return pairs
    features, lookups = gpos + u16(data, gpos + 6), gpos + u16(data, gpos + 8)
    kern_lookups = []
    for i in range(u16(data, features)):
        tag = data[features + 2 + 6 * i:features + 6 + 6 * i]
        feature = features + u16(data, features + 6 + 6 * i)
        if tag == b"kern":
            kern_lookups += [u16(data, feature + 4 + 2 * k) for k in range(u16(data, feature + 2))]
    for index in sorted(set(kern_lookups)):
        lookup = lookups + u16(data, lookups + 2 + 2 * index)
        kind = u16(data, lookup)
        for s in range(u16(data, lookup + 4)):
            sub = lookup + u16(data, lookup + 6 + 2 * s)
            if kind == 9:  # extension: the real subtable lies behind a 32-bit offset
                if u16(data, sub + 2) != 2:
                    continue
                sub += struct.unpack_from(">I", data, sub + 4)[0]
            elif kind != 2:
                continue
            read_pair_subtable(data, sub, wanted_ids, pairs)
    return pairs


def read_pair_subtable(data, sub, wanted_ids, pairs):
    fmt1, fmt2 = u16(data, sub + 4), u16(data, sub + 6)
    size1, size2 = value_size(fmt1), value_size(fmt2)
    firsts = coverage(data, sub + u16(data, sub + 2))
    if u16(data, sub) == 1:
        for i, left in enumerate(firsts):
            if left not in wanted_ids:
                continue
            pair_set = sub + u16(data, sub + 10 + 2 * i)
            for k in range(u16(data, pair_set)):
                record = pair_set + 2 + k * (2 + size1 + size2)
                right = u16(data, record)
                if right in wanted_ids:
                    pairs.setdefault((left, right), x_advance(data, record + 2, fmt1))
    else:
        classes1 = class_def(data, sub + u16(data, sub + 8))
        classes2 = class_def(data, sub + u16(data, sub + 10))
        count2 = u16(data, sub + 14)
        rights = [gid for gid in wanted_ids]
        for left in firsts:
            if left not in wanted_ids:
                continue
            row = sub + 16 + classes1.get(left, 0) * count2 * (size1 + size2)
            for right in rights:
                amount = x_advance(data, row + classes2.get(right, 0) * (size1 + size2), fmt1)
                pairs.setdefault((left, right), amount)


# ---- rendering -----------------------------------------------------------------------------

def pack(images, width):
    """Glyph index -> atlas position and the atlas height, or None when a glyph is too wide."""
    order = sorted(range(len(images)), key=lambda i: (-images[i][3], images[i][0]))
    place, x, y, shelf = {}, 0, 0, 0
    for i in order:
        w, h = images[i][2], images[i][3]
        if w == 0 or h == 0:
            continue
        if w + 2 * PAD > width:
            return None, 0
        if x + w + 2 * PAD > width:
            x, y, shelf = 0, y + shelf, 0
        place[i] = (x, y)
        x += w + 2 * PAD
        shelf = max(shelf, h + 2 * PAD)
    height = 1
    while height < y + shelf:
        height *= 2
    return place, height


def render_font(pixels):
    import freetype
    face = freetype.Face(FACE_FILE)
    face.set_pixel_sizes(0, pixels)
    ascender = round(face.size.ascender / 64)
    line_height = round(face.size.height / 64)
    images = []  # (code, bitmap rows, width, height, left, top, advance)
    for code in CODES:
        face.load_char(chr(code), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_LIGHT)
        slot = face.glyph
        bitmap = slot.bitmap
        rows = [bytes(bitmap.buffer[r * bitmap.pitch:r * bitmap.pitch + bitmap.width])
                for r in range(bitmap.rows)]
        if code in (32, 160):
            rows = []  # a space shows nothing, whatever the face holds
        images.append((code, rows, bitmap.width if rows else 0, len(rows), slot.bitmap_left,
                       slot.bitmap_top, round(slot.advance.x / 64)))

    # Shelf packing, tallest first, into the most nearly square
    # power-of-two atlas that holds them.
    best = None
    for width in (128, 256, 512, 1024):
        place, height = pack(images, width)
        if place is not None and (best is None or (max(width, height), width * height) <
                                       (max(best[0], best[1]), best[0] * best[1])):
            best = (width, height, place)
    width, height, place = best
    atlas = [bytearray(width * 4) for _ in range(height)]
    for row in atlas:
        row[0::4] = row[1::4] = row[2::4] = b"\xff" * width  # white, so a tint colours it
    glyphs = []
    for i, (code, rows, w, h, left, top, advance) in enumerate(images):
        if i in place:
            px, py = place[i]
            for r, line in enumerate(rows):
                target = atlas[py + PAD + r]
                for c, value in enumerate(line):
                    target[(px + PAD + c) * 4 + 3] = value
            source = (px, py, w + 2 * PAD, h + 2 * PAD)
            outlay = (left - PAD, ascender - top - PAD)
        else:
            source, outlay = (0, 0, 0, 0), (0, 0)
        glyphs.append((code, outlay[0], outlay[1], advance, line_height) + source)

    ids = {face.get_char_index(code): code for code in CODES}
    kerning = []
    for (left, right), units in sorted(pair_kerning(FACE_FILE, set(ids)).items()):
        amount = round(units * pixels / face.units_per_EM)
        if amount != 0 and left in ids and right in ids:
            kerning.append((ids[left], ids[right], amount))
    kerning.sort()
    attributes = [("Face", "Comic Neue Bold"), ("PixelSize", str(pixels)),
                  ("LineHeight", str(line_height)), ("Padding", str(PAD))]
    return font_file(png_rgba(width, height, atlas), glyphs, kerning, attributes)


def main(argv):
    if len(argv) == 3 and argv[1] == "--sample":
        write_sample(argv[2])
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources",
                          "Interface")
    os.makedirs(folder, exist_ok=True)
    for pixels, name in SIZES:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(render_font(pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
