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
  --cut-first PATH=N  the first request of PATH announces the whole file but gets only N bytes
  --retry-after PATH=S  answer 503 with "Retry-After: S" to every request of PATH ("*": any path)
  --outage SECONDS    answer 503 to every request under --outage-prefix for this long after start
  --outage-prefix P   the paths an outage hits (default: all)
  --outage-retry-after S  the outage's 503s carry "Retry-After: S"
  --rate PATH=N       serve PATH (whole, with its length) at N bytes a second
  --header PATH=NAME:VALUE  add the header "NAME: VALUE" to every answer of PATH that serves the
                      file (200, 206 and 304), e.g. "/version.manifest=Cache-Control: max-age=60"
  --expires PATH=S    add "Expires:" the answer's time plus S seconds to those answers
  --account FILE      append "path status bytes seconds" for every answer (headers and body
                      counted; seconds since the server started)
Files are served with a strong ETag and a Last-Modified; If-None-Match and If-Modified-Since get a
304, a Range (with or without If-Range) a 206, or a 416 when it starts past the end.
"""
import email.utils
import hashlib
import re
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

    def send_response(self, code, message=None):
        self._status = code
        super().send_response(code, message)

    def flush_headers(self):
        if hasattr(self, "_headers_buffer"):
            self._sent = getattr(self, "_sent", 0) + sum(len(h) for h in self._headers_buffer)
        super().flush_headers()

    def account(self, path, body_bytes):
        opts = Handler.options
        if opts.account:
            with Handler.lock:
                with open(opts.account, "a") as out:
                    out.write("%s %d %d %.3f\n" % (path, getattr(self, "_status", 0),
                                                    getattr(self, "_sent", 0) + body_bytes,
                                                    time.monotonic() - Handler.started))

    def send_freshness(self, path):
        opts = Handler.options
        for name, value in opts.header.get(path, []):
            self.send_header(name, value)
        expires = opts.expires.get(path)
        if expires is not None:
            self.send_header("Expires", email.utils.formatdate(time.time() + expires, usegmt=True))

    def serve_file(self, path, local, count):
        opts = Handler.options
        with open(local, "rb") as f:
            data = f.read()
        mtime = os.path.getmtime(local)
        etag = '"%s"' % hashlib.sha256(data).hexdigest()[:20]
        modified = email.utils.formatdate(mtime, usegmt=True)
        none_match = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        fresh = False
        if none_match is not None:
            fresh = none_match.strip() == "*" or etag in [t.strip() for t in none_match.split(",")]
        elif since is not None:
            try:
                fresh = int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                fresh = False
        if fresh:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", modified)
            self.send_freshness(path)
            self.end_headers()
            self.account(path, 0)
            return
        start, end, status = 0, len(data), 200
        wanted = self.headers.get("Range")
        if_range = self.headers.get("If-Range")
        if wanted and (if_range is None or if_range.strip() in (etag, modified)):
            match = re.match(r"bytes=(\d+)-(\d*)$", wanted.strip())
            if match:
                start = int(match.group(1))
                if start >= len(data):
                    self.send_response(416)
                    self.send_header("Content-Range", "bytes */%d" % len(data))
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    self.account(path, 0)
                    return
                if match.group(2):
                    end = min(len(data), int(match.group(2)) + 1)
                status = 206
        body = data[start:end]
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, len(data)))
        self.send_freshness(path)
        cut = opts.cut_first.get(path)
        if cut is not None and count == 0:
            body = body[:cut]
            self.close_connection = True
        self.end_headers()
        rate = opts.rate.get(path)
        piece = max(1, rate // 20) if rate else len(body) or 1
        sent = 0
        try:
            while sent < len(body):
                self.wfile.write(body[sent:sent + piece])
                self.wfile.flush()
                sent += piece
                if rate:
                    time.sleep(piece / rate)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.account(path, min(sent, len(body)))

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
            self.account(path, 0)
            return
        later = opts.retry_after.get(path, opts.retry_after.get("*"))
        if later is not None:
            self.send_response(503)
            self.send_header("Retry-After", str(later))
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.account(path, 0)
            return
        if (opts.outage > 0 and time.monotonic() - Handler.started < opts.outage
                and path.startswith(opts.outage_prefix)):
            if opts.outage_retry_after is not None:
                self.send_response(503)
                self.send_header("Retry-After", str(opts.outage_retry_after))
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                self.send_error(503, "outage")
            self.account(path, 0)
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
        if os.path.isfile(local):
            self.serve_file(path, local, count)
            return
        super().do_GET()
        self.account(path, 0)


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
    parser.add_argument("--cut-first", action="append", default=[])
    parser.add_argument("--retry-after", action="append", default=[])
    parser.add_argument("--outage", type=float, default=0)
    parser.add_argument("--outage-prefix", default="/")
    parser.add_argument("--outage-retry-after", type=int)
    parser.add_argument("--account")
    parser.add_argument("--rate", action="append", default=[])
    parser.add_argument("--header", action="append", default=[])
    parser.add_argument("--expires", action="append", default=[])
    opts = parser.parse_args()
    headers = {}
    for item in opts.header:
        path, _, line = item.partition("=")
        name, _, value = line.partition(":")
        headers.setdefault(path, []).append((name.strip(), value.strip()))
    opts.header = headers
    opts.expires = parse_pairs(opts.expires)
    opts.cut_first = parse_pairs(opts.cut_first)
    opts.retry_after = parse_pairs(opts.retry_after)
    opts.rate = parse_pairs(opts.rate)
    Handler.started = time.monotonic()
    opts.fail = parse_pairs(opts.fail)
    opts.endless = set(opts.endless)
    opts.stall = set(opts.stall)
    opts.trickle = parse_pairs(opts.trickle)
    opts.trickle_first = parse_pairs(opts.trickle_first)
    Handler.options = opts
    handler = functools.partial(Handler, directory=opts.root)
    http.server.ThreadingHTTPServer.request_queue_size = 1024
    server = http.server.ThreadingHTTPServer(("127.0.0.1", opts.port), handler)
    server.daemon_threads = True
    default_handle_error = server.handle_error

    def handle_error(request, client_address):
        # A client that hung up mid-answer is an everyday event here, not an error.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            default_handle_error(request, client_address)

    server.handle_error = handle_error
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
