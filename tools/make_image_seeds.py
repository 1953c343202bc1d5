#!/usr/bin/python3
"""Writes the image fuzz target's seeds into tests/fuzz/corpus/image/.

Tiny PNG and JPEG files of several kinds drawn with Pillow, and BMP files written field by field
here (1, 4, 8, 24 and 32 bits, bottom-up and top-down, with palettes, bit fields and a longer
header), so the seeds cover the BMP reader's branches, the kinds it refuses included.

Rerun from the repository root with Debian's Python (python3-pil):
    /usr/bin/python3 tools/make_image_seeds.py
"""
import io
import os
import struct

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz", "corpus",
                   "image")
WIDTH, HEIGHT = 5, 3


def colour(x, y):
    return ((40 + 50 * x) % 256, (200 - 60 * y) % 256, (x * y * 37) % 256)


def picture(mode):
    image = Image.new("RGBA", (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            image.putpixel((x, y), colour(x, y) + (255 - 40 * x,))
    return image if mode == "RGBA" else image.convert(mode)


def pillow(image, kind, **options):
    out = io.BytesIO()
    image.save(out, kind, **options)
    return out.getvalue()


def bmp(bits, top_down=False, header=40, compression=0, masks=None, palette=None):
    """A BMP of the test picture; indexed depths use the palette (or a grey ramp)."""
    if bits <= 8 and palette is None:
        step = 255 // ((1 << bits) - 1)
        palette = [(i * step, i * step, i * step) for i in range(1 << bits)]
    stride = (WIDTH * bits + 31) // 32 * 4
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        if bits <= 8:
            value = bitpos = 0
            for x in range(WIDTH):
                index = (x + y) % len(palette)
                value = (value << bits) | index
                bitpos += bits
                if bitpos == 8:
                    row.append(value)
                    value = bitpos = 0
            if bitpos:
                row.append(value << (8 - bitpos))
        else:
            for x in range(WIDTH):
                r, g, b = colour(x, y)
                if bits == 16:
                    row += struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                    continue
                row += bytes((b, g, r)) + (bytes((255 - 40 * x,)) if bits == 32 else b"")
        rows.append(bytes(row.ljust(stride, b"\0")))
    if not top_down:
        rows.reverse()
    extra = b""
    if masks is not None:
        extra = struct.pack("<3I", *masks)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette or []))
    info = struct.pack("<IiiHHIIiiII", header, WIDTH, -HEIGHT if top_down else HEIGHT, 1, bits,
                       compression, stride * HEIGHT, 2835, 2835, len(palette or []), 0)
    if header > 40:
        info += (extra + bytes(header - 40 - len(extra))) if masks else bytes(header - 40)
        extra = b""
    offset = 14 + len(info) + len(extra) + len(table)
    pixels = b"".join(rows)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + extra + \
        table + pixels


def seeds():
    rgba = picture("RGBA")
    yield "rgba.png", pillow(rgba, "PNG")
    yield "rgb_interlaced.png", pillow(picture("RGB"), "PNG", interlace=1)
    yield "grey.png", pillow(picture("L"), "PNG")
    yield "grey_alpha.png", pillow(picture("LA"), "PNG")
    yield "palette_transparent.png", pillow(rgba.convert("P", palette=Image.ADAPTIVE, colors=4),
                                            "PNG", transparency=0)
    yield "one_bit.png", pillow(picture("1"), "PNG")
    yield "grey16.png", pillow(picture("L").convert("I;16"), "PNG")
    yield "baseline.jpg", pillow(picture("RGB"), "JPEG", quality=80)
    yield "progressive.jpg", pillow(picture("RGB"), "JPEG", quality=60, progressive=True)
    yield "grey.jpg", pillow(picture("L"), "JPEG")
    yield "subsampled.jpg", pillow(picture("RGB"), "JPEG", subsampling=2, optimize=True)
    yield "cmyk.jpg", pillow(picture("CMYK"), "JPEG")
    yield "bits1.bmp", bmp(1)
    yield "bits4.bmp", bmp(4, palette=[(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)])
    yield "bits8.bmp", bmp(8, palette=[colour(i, i % 3) for i in range(7)])
    yield "bits8_top_down.bmp", bmp(8, top_down=True)
    yield "bits24.bmp", bmp(24)
    yield "bits24_top_down.bmp", bmp(24, top_down=True)
    yield "bits32.bmp", bmp(32)
    yield "bits32_top_down.bmp", bmp(32, top_down=True)
    yield "bits32_fields.bmp", bmp(32, compression=3, masks=(0xFF0000, 0xFF00, 0xFF))
    yield "bits32_fields_v5.bmp", bmp(32, header=124, compression=3,
                                      masks=(0xFF0000, 0xFF00, 0xFF))
    yield "bits16.bmp", bmp(16, compression=3, masks=(0xF800, 0x07E0, 0x001F))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        assert len(data) < 2048, name
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
