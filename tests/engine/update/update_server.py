#!/usr/bin/env python3
"""A loopback HTTP server for the asset updater's tests, with failures on request.

Serves --root on 127.0.0.1, on --port (0 picks a free one), and prints "PORT <n>" once listening.
Every request path is appended to --log. Failure injection, each repeatable:
  --fail PATH=N       answer 503 to the first N requests of PATH (N = -1: always)
  --endless PATH      send the file followed by bytes without end, without a Content-Length
  --stall PATH        send the headers and a few bytes of PATH, then nothing for a minute
  --trickle PATH=N    send the file followed by bytes without end, N bytes a second, without a
                      Content-Length
  --trickle-first PATH=N  trickle the first N requests of PATH at 1 byte a second, without end
  --delay SECONDS     wait this long before answering any request (a distant server)
"""
import argparse
import functools
import http.server
import os
import sys
import threading
import time


def parse_pairs(items):
    pairs = {}
    for item in items:
        path, _, count = item.rpartition("=")
        pairs[path] = int(count)
    return pairs


class Handler(http.server.SimpleHTTPRequestHandler):
    options = None
    lock = threading.Lock()
    seen = {}

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        opts = Handler.options
        if opts.delay > 0:
            time.sleep(opts.delay)
        with Handler.lock:
            count = Handler.seen.get(path, 0)
            Handler.seen[path] = count + 1
            if opts.log:
                with open(opts.log, "a") as log:
                    log.write(path + "\n")
        fail = opts.fail.get(path)
        if fail is not None and (fail < 0 or count < fail):
            self.send_error(503, "failing on purpose")
            return
        local = os.path.join(opts.root, path.lstrip("/"))
        if path in opts.endless and os.path.isfile(local):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            self.close_connection = True
            try:
                with open(local, "rb") as f:
                    self.wfile.write(f.read())
                while True:
                    self.wfile.write(b"x" * 65536)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        rate = opts.trickle.get(path)
        first = opts.trickle_first.get(path)
        if first is not None and count < first:
            rate = 1
        if rate is not None and os.path.isfile(local):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            self.close_connection = True
            with open(local, "rb") as f:
                body = f.read()
            # Ten pieces a second, or one byte at a time when slower than that.
            piece = max(1, rate // 10)
            pause = piece / rate
            sent = 0
            try:
                while True:
                    chunk = body[sent:sent + piece]
                    chunk += b"x" * (piece - len(chunk))
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    sent += piece
                    time.sleep(pause)
            except (BrokenPipeError, ConnectionResetError):
                pass
            return
        if path in opts.stall:
            self.send_response(200)
            self.send_header("Content-Length", "100000000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            time.sleep(60)
            return
        super().do_GET()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log")
    parser.add_argument("--fail", action="append", default=[])
    parser.add_argument("--endless", action="append", default=[])
    parser.add_argument("--stall", action="append", default=[])
    parser.add_argument("--trickle", action="append", default=[])
    parser.add_argument("--trickle-first", action="append", default=[])
    parser.add_argument("--delay", type=float, default=0)
    opts = parser.parse_args()
    opts.fail = parse_pairs(opts.fail)
    opts.endless = set(opts.endless)
    opts.stall = set(opts.stall)
    opts.trickle = parse_pairs(opts.trickle)
    opts.trickle_first = parse_pairs(opts.trickle_first)
    Handler.options = opts
    handler = functools.partial(Handler, directory=opts.root)
    http.server.ThreadingHTTPServer.request_queue_size = 64
    server = http.server.ThreadingHTTPServer(("127.0.0.1", opts.port), handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
