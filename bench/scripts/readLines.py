# Reads a 100,000-line text file line by line, counting the lines and their
# characters. The file (CR LF lines, as the script program writes them) is
# written once.
import os

path = os.path.join(os.environ.get("TMPDIR") or "/tmp", "korvane-readLines-bench.txt")
with open(path, "wb") as out:
    for i in range(100000):
        out.write(b"line %d of the text the file object reads back\r\n" % i)


def run():
    lines = chars = 0
    with open(path, newline="") as f:
        for line in f:
            chars += len(line.rstrip("\r\n"))
            lines += 1
    return "%d %d" % (lines, chars)
