#!/usr/bin/env python3
"""Makes the two sounds of the mini-game level of level.cs with the example
game's asset tool: a 4-second 44.1 kHz stereo track (a plain 220 Hz tone)
and a short tap blip.

    python3 makeLevelSounds.py EXAMPLE_TOOLS_DIR OUTPUT_DIR
"""

import math
import os
import sys


def main(argv):
    sys.path.insert(0, argv[1])
    import makeAssets

    out = argv[2]
    os.makedirs(out, exist_ok=True)
    rate = makeAssets.RATE
    tone = [0.2 * math.sin(2 * math.pi * 220 * i / rate) for i in range(4 * rate)]
    makeAssets.write_wav(os.path.join(out, "track.wav"), 2, [(s, s) for s in tone])
    makeAssets.write_wav(os.path.join(out, "tap.wav"), 1, makeAssets.blip(880, 0.12, 30))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
