#!/usr/bin/env python3
"""A scripted HTTP peer for the HTTPObject tests.

Binds 127.0.0.1 on port 0, prints the port on standard output, accepts one
connection, records the request bytes to REQUEST_FILE, then sends the
response pieces of RESPONSE_FILE with a pause between them and closes.

RESPONSE_FILE holds the pieces separated by a line "--piece--"; each piece
is sent as it is (no line end of its own is added).

    httpPeer.py REQUEST_FILE RESPONSE_FILE [PAUSE_MS] [BYTE_BY_BYTE]
"""
import socket
import sys
import time


def main():
    request_file, response_file = sys.argv[1], sys.argv[2]
    pause = (int(sys.argv[3]) if len(sys.argv) > 3 else 20) / 1000.0
    byte_by_byte = len(sys.argv) > 4 and sys.argv[4] == "1"
    with open(response_file, "rb") as f:
        pieces = f.read().split(b"--piece--\n")

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(20)
    print(server.getsockname()[1], flush=True)

    conn, _ = server.accept()
    # The request ends at its blank line; one cut short ends when nothing
    # more comes for a moment.
    conn.settimeout(0.5)
    request = b""
    while b"\r\n\r\n" not in request:
        try:
            chunk = conn.recv(65536)
        except socket.timeout:
            break
        if not chunk:
            break
        request += chunk
    with open(request_file, "wb") as f:
        f.write(request)

    for piece in pieces:
        if byte_by_byte:
            for i in range(len(piece)):
                conn.sendall(piece[i:i + 1])
                time.sleep(0.002)
        else:
            conn.sendall(piece)
        time.sleep(pause)
    conn.close()
    server.close()


if __name__ == "__main__":
    main()
