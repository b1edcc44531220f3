#!/usr/bin/env python3
"""Makes every image and sound of the Korvane example game, and the two
scripts the song's table drives.

    python3 makeAssets.py [ASSETS_DIR]

ASSETS_DIR defaults to ../assets beside this tool. Only the standard library
is used. The output is the same byte for byte on every run: nothing reads the
clock, every pseudo-random value comes from a fixed seed, and files and
tables are written in a fixed order.
"""

import array
import math
import os
import random
import struct
import sys
import wave
import zlib

# ---------------------------------------------------------------- the song

TEMPO = 120                       # beats a minute
BEAT_MS = 60000 // TEMPO          # 500 ms
TRACK_SECONDS = 20                # the music's length
RATE = 44100
LANES = 4

# The notes: (beat, lane). Beat 0 is the start of the track; the first note
# comes after the intro (two seconds, four beats).
NOTES = [(6 + i, lane) for i, lane in enumerate(
    [0, 1, 2, 3, 2, 1, 0, 3, 1, 2, 0, 3, 2, 1, 3, 0, 1, 2, 3, 0])]

# Which notes the autoplay run leaves alone, and which one it taps early
# (while the note still falls, before its window opens): a bad tap.
AUTOPLAY_SKIP = 11
AUTOPLAY_STRAY = 14
STRAY_EARLY_MS = 400

# The level's geometry (kept in step with scripts/level.cs, which reads it
# from beats.cs): one scene unit is one canvas pixel.
LANE_X = [180, 250, 320, 390]
HIT_Y = 370
FALL_MS = 1000
FALL_PIXELS = 300

# Presses of the autoplay run on the GUI (window points, the centres of the
# buttons in scripts/menu.cs, scripts/pause.cs and scripts/results.cs).
PLAY_AT_MS = 1000                 # "Play" on the menu: the level starts
PLAY_BUTTON = (240, 250)
PAUSE_BUTTON = (440, 40)
RESUME_BUTTON = (240, 220)
SHARE_BUTTON = (170, 380)
PAUSE_AFTER_LAST_MS = 1000        # the pause press, after the last note
PAUSE_LENGTH_MS = 1000            # then "Resume"
FINISH_AFTER_LAST_MS = 3000       # track time at which the level ends
SHARE_AFTER_RESULTS_MS = 1500


def note_ms(beat):
    return beat * BEAT_MS


def last_note_ms():
    return note_ms(NOTES[-1][0])


def finish_ms():
    """The track time after which the level ends (trackFinishTime)."""
    return last_note_ms() + FINISH_AFTER_LAST_MS


# ---------------------------------------------------------------- PNG

def png_bytes(width, height, pixel):
    """An RGBA8 PNG of pixel(x, y) -> (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def clamp8(v):
    return max(0, min(255, int(round(v))))


def soft_disc(dx, dy, radius, edge=2.0):
    """Coverage 0..1 of a disc with a soft edge."""
    d = math.sqrt(dx * dx + dy * dy)
    return max(0.0, min(1.0, (radius - d) / edge + 0.5))


LANE_COLOURS = [(230, 70, 70), (70, 200, 90), (70, 120, 230), (235, 200, 60)]
NOTE_CELL = 48


def note_sheet(x, y):
    """Six 48 x 48 cells: the four lanes, the hit flash, the missed note."""
    cell = x // NOTE_CELL
    cx = x % NOTE_CELL - NOTE_CELL / 2 + 0.5
    cy = y - NOTE_CELL / 2 + 0.5
    a = soft_disc(cx, cy, 21)
    if a <= 0:
        return (0, 0, 0, 0)
    ring = soft_disc(cx, cy, 15)
    if cell < 4:
        r, g, b = LANE_COLOURS[cell]
        shade = 0.75 + 0.25 * ring
        return (clamp8(r * shade), clamp8(g * shade), clamp8(b * shade), clamp8(255 * a))
    if cell == 4:
        return (255, 255, 255 - clamp8(80 * ring), clamp8(255 * a))
    return (120, 120, 120, clamp8(255 * a))


DANCER_CELL = 64
DANCER_FRAMES = 4              # frames per animation
DANCER_ANIMATIONS = ["idle", "dance", "party"]


def dancer_sheet(x, y):
    """Three rows of four 64 x 64 frames: idle, dance, party."""
    row, col = y // DANCER_CELL, x // DANCER_CELL
    px, py = x % DANCER_CELL + 0.5, y % DANCER_CELL + 0.5
    phase = col / DANCER_FRAMES * 2 * math.pi
    swing = [2, 8, 14][row] * math.sin(phase)
    body = [(90, 140, 220), (220, 120, 60), (200, 60, 200)][row]
    bob = [1, 3, 5][row] * math.cos(phase)
    head = soft_disc(px - 32, py - (14 + bob), 8)
    torso = 1.0 if (25 <= px < 39 and 23 + bob <= py < 44 + bob) else 0.0
    legs = 1.0 if ((24 <= px < 30 or 34 <= px < 40) and 44 + bob <= py < 62) else 0.0
    # Arms: a line from each shoulder, raised by the swing.
    arm = 0.0
    for side in (-1, 1):
        sx, sy = 32 + side * 7, 27 + bob
        ex, ey = 32 + side * 20, 20 + bob - side * swing
        t = max(0.0, min(1.0, ((px - sx) * (ex - sx) + (py - sy) * (ey - sy)) /
                         ((ex - sx) ** 2 + (ey - sy) ** 2)))
        d = math.hypot(px - (sx + t * (ex - sx)), py - (sy + t * (ey - sy)))
        arm = max(arm, max(0.0, min(1.0, 2.5 - d)))
    if head > 0:
        return (250, 220, 180, clamp8(255 * head))
    if torso or arm:
        return body + (255,)
    if legs:
        return (40, 40, 70, 255)
    return (0, 0, 0, 0)


def background(x, y):
    """128 x 128, tileable: soft diagonal waves over a night blue."""
    u = 2 * math.pi * x / 128
    v = 2 * math.pi * y / 128
    w = 0.5 + 0.25 * math.sin(u + v) + 0.25 * math.sin(2 * v - u)
    return (clamp8(20 + 30 * w), clamp8(16 + 20 * w), clamp8(60 + 70 * w), 255)


FLOOR_CELL = 32


def floor_sheet(x, y):
    """Four 32 x 32 floor tiles: checked boards in four tints."""
    cell = x // FLOOR_CELL
    px, py = x % FLOOR_CELL, y
    tint = [(150, 100, 60), (170, 120, 70), (120, 80, 50), (190, 150, 90)][cell]
    edge = px == 0 or py == 0 or px == FLOOR_CELL - 1 or py == FLOOR_CELL - 1
    grain = 0.9 + 0.1 * math.sin((py + cell * 7) * 0.7)
    k = 0.6 if edge else grain
    return (clamp8(tint[0] * k), clamp8(tint[1] * k), clamp8(tint[2] * k), 255)


def particle_dot(x, y):
    """32 x 32: a white dot fading out to its edge."""
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16
    a = max(0.0, 1.0 - d) ** 2
    return (255, 255, 255, clamp8(255 * a))


def pause_button(x, y):
    """48 x 48: a round button with two bars."""
    cx, cy = x + 0.5 - 24, y + 0.5 - 24
    a = soft_disc(cx, cy, 22)
    if a <= 0:
        return (0, 0, 0, 0)
    if -12 <= cy < 12 and (-10 <= cx < -3 or 3 <= cx < 10):
        return (255, 255, 255, 255)
    return (60, 60, 90, clamp8(230 * a))


def meter_bar(x, y):
    """16 x 16: the meter's marker, bright in the middle."""
    k = 1.0 - abs(x + 0.5 - 8) / 8
    return (clamp8(255 * (0.6 + 0.4 * k)), clamp8(230 * (0.6 + 0.4 * k)), 60, 255)


def menu_logo(x, y):
    """256 x 64: four lane dots over a band."""
    for lane in range(LANES):
        a = soft_disc(x + 0.5 - (40 + lane * 58), y + 0.5 - 32, 22)
        if a > 0:
            r, g, b = LANE_COLOURS[lane]
            return (r, g, b, clamp8(255 * a))
    if 24 <= y < 40:
        return (240, 240, 255, 200)
    return (0, 0, 0, 0)


IMAGES = [
    # (file, width, height, pixel function)
    ("notes.png", NOTE_CELL * 6, NOTE_CELL, note_sheet),
    ("dancer.png", DANCER_CELL * DANCER_FRAMES, DANCER_CELL * len(DANCER_ANIMATIONS), dancer_sheet),
    ("background.png", 128, 128, background),
    ("floor.png", FLOOR_CELL * 4, FLOOR_CELL, floor_sheet),
    ("dot.png", 32, 32, particle_dot),
    ("pause.png", 48, 48, pause_button),
    ("meter.png", 16, 16, meter_bar),
    ("logo.png", 256, 64, menu_logo),
]

# ---------------------------------------------------------------- sound

def pcm16(samples):
    """Little-endian 16-bit samples from floats in -1..1."""
    out = array.array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    if sys.byteorder != "little":
        out.byteswap()
    return out.tobytes()


def write_wav(path, channels, frames):
    """frames: a list of floats (mono) or of (left, right) pairs."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        if channels == 1:
            w.writeframes(pcm16(frames))
        else:
            w.writeframes(pcm16(s for pair in frames for s in pair))


def kick(t):
    """A kick drum t seconds after its start."""
    if t >= 0.25:
        return 0.0
    f = 50 + 90 * math.exp(-t * 30)
    return 0.8 * math.exp(-t * 14) * math.sin(2 * math.pi * f * t)


MELODY = [0, 4, 7, 12, 7, 4, 2, 5, 9, 12, 9, 5]   # semitones over A3


def track_frames():
    """The level's music: a kick on every beat, a square-ish melody on
    every beat, panned a little to the right."""
    n = TRACK_SECONDS * RATE
    beat = BEAT_MS / 1000.0
    out = []
    for i in range(n):
        t = i / RATE
        b = int(t / beat)
        tb = t - b * beat
        k = kick(tb)
        freq = 220.0 * 2 ** (MELODY[b % len(MELODY)] / 12.0)
        env = math.exp(-tb * 4)
        tone = 0.18 * env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(6 * math.pi * freq * t))
        out.append((k + 0.7 * tone, k + tone))
    return out


def menu_frames():
    """The menu's loop: two seconds of a soft chord that swells and fades."""
    n = 2 * RATE
    out = []
    for i in range(n):
        t = i / RATE
        env = math.sin(math.pi * t / 2.0) ** 2
        s = sum(math.sin(2 * math.pi * f * t) for f in (261.63, 329.63, 392.0)) / 3
        out.append((0.3 * env * s, 0.3 * env * s))
    return out


def blip(freq, seconds, decay):
    n = int(seconds * RATE)
    return [0.6 * math.exp(-i / RATE * decay) * math.sin(2 * math.pi * freq * i / RATE) for i in range(n)]


def click_frames():
    """A short noise click: fixed seed."""
    rng = random.Random(85)
    n = int(0.03 * RATE)
    return [0.5 * math.exp(-i / RATE * 200) * (rng.random() * 2 - 1) for i in range(n)]


def miss_frames():
    """A falling buzz."""
    n = int(0.25 * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (300 - 600 * t) / RATE
        out.append(0.4 * math.exp(-t * 6) * (1 if math.sin(phase) >= 0 else -1))
    return out


def caf_bytes(frames):
    """A CAF file of mono little-endian 16-bit PCM: header, 'desc', 'data'."""
    data = pcm16(frames)
    desc = struct.pack(">d4sIIIII", float(RATE), b"lpcm", 2, 2, 1, 1, 16)
    out = b"caff" + struct.pack(">HH", 1, 0)
    out += b"desc" + struct.pack(">q", len(desc)) + desc
    out += b"data" + struct.pack(">q", 4 + len(data)) + struct.pack(">I", 0) + data
    return out


# ---------------------------------------------------------------- scripts

def beats_script():
    lines = ["// Made by tools/makeAssets.py from its song table: do not edit.",
             "$Song::tempo = %d;" % TEMPO,
             "$Song::beatMs = %d;" % BEAT_MS,
             "$Song::trackMs = %d;" % (TRACK_SECONDS * 1000),
             "$Song::finishMs = %d;" % finish_ms(),
             "$Song::fallMs = %d;" % FALL_MS,
             "$Song::fallPixels = %d;" % FALL_PIXELS,
             "$Song::hitY = %d;" % HIT_Y,
             "$Song::lanes = %d;" % LANES]
    for lane, x in enumerate(LANE_X):
        lines.append("$Song::laneX[%d] = %d;" % (lane, x))
    lines.append("$Song::noteCount = %d;" % len(NOTES))
    for i, (beat, lane) in enumerate(NOTES):
        lines.append("$Song::noteMs[%d] = %d; $Song::noteLane[%d] = %d;" % (i, note_ms(beat), i, lane))
    return "\n".join(lines) + "\n"


def autoplay_presses():
    """The autoplay run's presses: (virtual ms, x, y, what)."""
    start = PLAY_AT_MS
    presses = [(start, PLAY_BUTTON[0], PLAY_BUTTON[1], "Play")]
    for i, (beat, lane) in enumerate(NOTES):
        t = note_ms(beat)
        if i == AUTOPLAY_SKIP:
            continue
        if i == AUTOPLAY_STRAY:
            # The note is still falling: it sits this far above the hit line.
            early = STRAY_EARLY_MS
            y = HIT_Y - FALL_PIXELS * early // FALL_MS
            presses.append((start + t - early, LANE_X[lane], y, "note %d early (a bad tap)" % i))
        presses.append((start + t, LANE_X[lane], HIT_Y, "note %d" % i))
    pause = start + last_note_ms() + PAUSE_AFTER_LAST_MS
    presses.append((pause, PAUSE_BUTTON[0], PAUSE_BUTTON[1], "the pause button"))
    presses.append((pause + PAUSE_LENGTH_MS, RESUME_BUTTON[0], RESUME_BUTTON[1], "Resume"))
    # The results come once the track time passes the finish time; the
    # pause held the track still meanwhile.
    results = start + finish_ms() + PAUSE_LENGTH_MS
    presses.append((results + SHARE_AFTER_RESULTS_MS, SHARE_BUTTON[0], SHARE_BUTTON[1], "Share"))
    return presses


def autoplay_input():
    lines = ["# Made by tools/makeAssets.py from its song table: do not edit.",
             "# The headless example's player: taps at the level's start plus each beat."]
    for t, x, y, what in autoplay_presses():
        lines.append("# %s" % what)
        lines.append("t=%d touch down %d,%d" % (t, x, y))
        lines.append("t=%d touch up %d,%d" % (t + 40, x, y))
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- main

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def make(assets):
    os.makedirs(assets, exist_ok=True)
    for name, width, height, pixel in IMAGES:
        write(os.path.join(assets, name), png_bytes(width, height, pixel))
    write_wav(os.path.join(assets, "track.wav"), 2, track_frames())
    write_wav(os.path.join(assets, "menu.wav"), 2, menu_frames())
    write_wav(os.path.join(assets, "tap.wav"), 1, blip(880, 0.12, 30))
    write_wav(os.path.join(assets, "click.wav"), 1, click_frames())
    write(os.path.join(assets, "miss.caf"), caf_bytes(miss_frames()))
    write(os.path.join(assets, "beats.cs"), beats_script().encode("ascii"))
    write(os.path.join(assets, "autoplay.input"), autoplay_input().encode("ascii"))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    assets = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets")
    make(assets)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
