#!/usr/bin/env python3
"""A deliberately misbehaving article server on 127.0.0.1, for measuring how the application
copes (peak memory, start-up time, requests made). Not a test: run it by hand next to
`zelvar --article-server http://127.0.0.1:PORT`.

    bench/misbehaving-server.py huge --port 8790        # every answer claims 1 GiB and sends it
    bench/misbehaving-server.py silent --port 8790      # accepts, reads, never answers
    bench/misbehaving-server.py drip --port 8790        # a header, then one byte every 2 s
    bench/misbehaving-server.py html --port 8790        # an HTML page for every address
    bench/misbehaving-server.py endless --port 8790     # claims 2^64-1 bytes, sends 10
    bench/misbehaving-server.py huge-packages --data build/release/data --port 8790
        # the build's articles and manifest as scripts/serve-articles lays them out, but every
        # package claims 1 GiB and sends it (or drips, with drip-packages)

Every request is printed on standard error as "GET <path>", so the requests per address can be
counted afterwards (grep -c).
"""

import argparse
import os
import socket
import sys
import threading
import time

GIB = 1 << 30
HTML = b"<!DOCTYPE html>\n<html><head><title>Welcome</title></head><body>It works</body></html>\n"


def read_request(connection):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(4096)
        if not chunk:
            return None
        data += chunk
    line = data.split(b"\r\n", 1)[0].decode("latin-1")
    print(line, file=sys.stderr, flush=True)
    return line


def header(length, content_type=b"application/octet-stream"):
    return (b"HTTP/1.1 200 OK\r\nContent-Type: " + content_type + b"\r\nContent-Length: " +
            str(length).encode() + b"\r\nConnection: close\r\n\r\n")


def real_file(data, path):
    """The build's file for an address of scripts/serve-articles' layout, or None."""
    path = path.split("?", 1)[0]
    name = os.path.basename(path)
    if path.startswith("/config/") or path.startswith("/custom/"):
        return os.path.join(data, "resources", "articles", name)
    if path == "/packages/Linux/Linux":
        return os.path.join(data, "AssetBundles", "Linux", "Linux")
    return None


def serve(mode, connection, data):
    try:
        line = read_request(connection)
        if line is None:
            return
        if mode in ("huge-packages", "drip-packages"):
            real = real_file(data, line.split(" ")[1])
            if real is not None:
                with open(real, "rb") as source:
                    body = source.read()
                connection.sendall(header(len(body), b"application/json") + body)
                return
            mode = "huge" if mode == "huge-packages" else "drip"
        if mode == "silent":
            while connection.recv(4096):
                pass
        elif mode == "huge":
            connection.sendall(header(GIB))
            block = b"\0" * (1 << 20)
            for _ in range(GIB // len(block)):
                connection.sendall(block)
        elif mode == "drip":
            connection.sendall(header(100000))
            for _ in range(100000):
                connection.sendall(b"x")
                time.sleep(2)
        elif mode == "html":
            connection.sendall(header(len(HTML), b"text/html") + HTML)
        elif mode == "endless":
            connection.sendall(header(18446744073709551615) + b"0123456789")
    except OSError:
        pass  # the client gave up
    finally:
        connection.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["huge", "silent", "drip", "html", "endless",
                                         "huge-packages", "drip-packages"])
    parser.add_argument("--port", type=int, default=8790)
    parser.add_argument("--data", default="build/release/data",
                        help="the build's staged data, for the *-packages modes")
    arguments = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", arguments.port))
    listener.listen(64)
    print("ready on http://127.0.0.1:%d (%s)" % (arguments.port, arguments.mode), flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(arguments.mode, connection, arguments.data),
                         daemon=True).start()


if __name__ == "__main__":
    main()
