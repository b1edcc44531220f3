#!/usr/bin/env python3
"""Checks of the example game's headless runs that CMake cannot make itself:
their screenshot (decoded here with zlib, independently of the engine) and
their sound captures.

    examplePictures.py shot FILE WIDTH HEIGHT   the results dialog is on it
    examplePictures.py same FILE1 FILE2         the two pictures' pixels agree
    examplePictures.py loud FILE FROM_MS TO_MS  the capture is not silent then
    examplePictures.py differs FILE1 FILE2 AT_MS WITHIN_MS
                                                the two captures are the same
                                                before AT_MS and differ
                                                within WITHIN_MS after it

Prints what is wrong and exits 1 on a failed check.
"""

import struct
import sys
import wave
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB or RGBA without interlace" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


# The results dialog's panel (canvas pixels) and its profile's fill colour.
PANEL_FILL = (40, 32, 88)
FILL_BOX = (80, 265, 400, 345)        # between the texts and the buttons
SCORE_BOX = (80, 130, 400, 170)       # the score's text


def check_shot(path, width, height):
    w, h, rows = read_png(path)
    problems = []
    if (w, h) != (width, height):
        problems.append("the picture is %d x %d, not %d x %d" % (w, h, width, height))
        return problems
    x0, y0, x1, y1 = FILL_BOX
    wrong = sum(1 for y in range(y0, y1) for x in range(x0, x1) if rows[y][x] != PANEL_FILL)
    if wrong:
        problems.append("%d pixels of the panel's box are not its fill colour %s (e.g. %s)" %
                        (wrong, PANEL_FILL, rows[y0][x0]))
    x0, y0, x1, y1 = SCORE_BOX
    text = sum(1 for y in range(y0, y1) for x in range(x0, x1) if rows[y][x] != PANEL_FILL)
    if text < 20:
        problems.append("the score's box shows no text (%d pixels differ from the fill)" % text)
    return problems


def check_same(first, second):
    a, b = read_png(first), read_png(second)
    return [] if a == b else ["the two pictures differ"]


def check_loud(path, from_ms, to_ms):
    with wave.open(path, "rb") as w:
        rate, channels = w.getframerate(), w.getnchannels()
        w.setpos(min(w.getnframes(), rate * from_ms // 1000))
        frames = w.readframes(rate * (to_ms - from_ms) // 1000)
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    loudest = max((abs(s) for s in samples), default=0)
    if loudest < 1000:
        return ["the capture is silent from %d to %d ms (loudest sample %d)" % (from_ms, to_ms, loudest)]
    return []


def read_samples(path):
    """(frames a second, channels, 16-bit samples) of a capture."""
    with wave.open(path, "rb") as w:
        rate, channels = w.getframerate(), w.getnchannels()
        frames = w.readframes(w.getnframes())
    return rate, channels, struct.unpack("<%dh" % (len(frames) // 2), frames)


def check_differs(first, second, at_ms, within_ms):
    rate, channels, a = read_samples(first)
    _, _, b = read_samples(second)
    at = rate * at_ms // 1000 * channels
    end = rate * (at_ms + within_ms) // 1000 * channels
    problems = []
    if len(a) < end or len(b) < end:
        return ["a capture ends before %d ms" % (at_ms + within_ms)]
    if a[:at] != b[:at]:
        first_change = next(i for i in range(at) if a[i] != b[i])
        problems.append("the captures differ before %d ms (from %d ms)" %
                        (at_ms, first_change // channels * 1000 // rate))
    louder = max(abs(a[i] - b[i]) for i in range(at, end))
    if louder < 1000:
        problems.append("the captures do not differ from %d to %d ms (largest difference %d)" %
                        (at_ms, at_ms + within_ms, louder))
    return problems


def main(argv):
    what = argv[1]
    if what == "shot":
        problems = check_shot(argv[2], int(argv[3]), int(argv[4]))
    elif what == "same":
        problems = check_same(argv[2], argv[3])
    elif what == "loud":
        problems = check_loud(argv[2], int(argv[3]), int(argv[4]))
    elif what == "differs":
        problems = check_differs(argv[2], argv[3], int(argv[4]), int(argv[5]))
    else:
        problems = ["unknown check " + what]
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
