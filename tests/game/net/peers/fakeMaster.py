#!/usr/bin/env python3
"""A scripted master server for the server query tests.

Binds 127.0.0.1 on UDP port 0 and prints the port on standard output. Every
datagram it gets is appended to RECORD_FILE as one line: the milliseconds
since start, the sender's port and the bytes in hex. A server list request
(type 6) is answered with the scripted list, echoing its flags and key word:
the whole list for packet index 255, one packet otherwise, and never the
packets named as withheld. It stops when killed, or after 60 seconds.

LIST holds the packets separated by ';' and each packet's servers by ','
("127.0.0.2:28000,127.0.0.3:28000;127.0.0.4:28000"); WITHHELD holds 0-based
packet indices separated by ','.

    fakeMaster.py RECORD_FILE LIST [WITHHELD]
"""
import socket
import struct
import sys
import time


def parse_list(text):
    packets = []
    for packet in text.split(";") if text else []:
        servers = []
        for server in packet.split(",") if packet else []:
            host, port = server.split(":")
            servers.append((bytes(int(part) for part in host.split(".")), int(port)))
        packets.append(servers)
    return packets


def list_response(flags, key_word, index, total, servers):
    body = struct.pack("<BBIBBH", 8, flags, key_word, index, total, len(servers))
    for address, port in servers:
        body += address + struct.pack("<H", port)
    return body


def main():
    record_file = sys.argv[1]
    packets = parse_list(sys.argv[2] if len(sys.argv) > 2 else "")
    withheld = {int(i) for i in sys.argv[3].split(",")} if len(sys.argv) > 3 and sys.argv[3] else set()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    sock.settimeout(0.2)
    print(sock.getsockname()[1], flush=True)

    start = time.monotonic()
    with open(record_file, "a") as record:
        while time.monotonic() - start < 60:
            try:
                data, sender = sock.recvfrom(2048)
            except socket.timeout:
                continue
            elapsed = int((time.monotonic() - start) * 1000)
            record.write("%d %d %s\n" % (elapsed, sender[1], data.hex()))
            record.flush()
            if len(data) < 7 or data[0] != 6 or sender[0] != "127.0.0.1":
                continue
            flags, key_word, asked = struct.unpack("<BIB", data[1:7])
            for index, servers in enumerate(packets):
                if (asked == 255 or asked == index) and index not in withheld:
                    sock.sendto(list_response(flags, key_word, index, len(packets), servers), sender)


if __name__ == "__main__":
    main()
