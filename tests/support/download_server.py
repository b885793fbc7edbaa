"""A file server with fault modes, for the download tests: serves the files below --root,
logs every request (path and User-Agent, one line each) to --log, and misbehaves when the
path starts with /fault/<mode>/:

  wrong     the right length with one byte changed
  short     announces the whole length, sends half, closes
  stall     sends half, then nothing for a minute
  short1, stall1, 429once, 500once   that fault on the first request of the path only
  404, 500  always that status
  redirect  302 to the same path at --other (another server)
  trickle   8 bytes every 1.2 s four times, then the rest

A path that names a folder is answered with the file ".index" in it, as a service answers both
a path and the paths below it (Fabric's loader list and a loader's profile).
"""

import argparse
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from local_server import serve  # noqa: E402

SEEN = {}
LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):
        pass

    def record(self):
        with LOCK:
            with open(self.server.log, 'a', encoding='utf-8') as log:
                log.write('%s\t%s\n' % (self.path, self.headers.get('User-Agent', '')))
            SEEN[self.path] = SEEN.get(self.path, 0) + 1
            return SEEN[self.path]

    def status(self, code, extra=()):
        self.send_response(code)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def do_GET(self):
        count = self.record()
        path = self.path.split('?', 1)[0]
        mode = None
        if path.startswith('/fault/'):
            mode, path = path[len('/fault/'):].split('/', 1)
            path = '/' + path
            if mode.endswith('once') or mode.endswith('1'):
                if count > 1:
                    mode = None
                else:
                    mode = mode[:-4] if mode.endswith('once') else mode[:-1]
        if mode == '404':
            return self.status(404)
        if mode == '500':
            return self.status(500)
        if mode == '429':
            return self.status(429, [('Retry-After', '1')])
        if mode == 'redirect':
            return self.status(302, [('Location', self.server.other + path)])
        target = os.path.realpath(os.path.join(self.server.root, path.lstrip('/')))
        if os.path.isdir(target):
            target = os.path.join(target, '.index')
        if not target.startswith(os.path.realpath(self.server.root) + os.sep) or not os.path.isfile(target):
            return self.status(404)
        with open(target, 'rb') as f:
            data = f.read()
        if mode == 'wrong' and data:
            data = bytes([data[0] ^ 0xFF]) + data[1:]
        self.send_response(200)
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Content-Type', 'application/octet-stream')
        self.end_headers()
        if mode in ('short', 'stall'):
            self.wfile.write(data[:len(data) // 2])
            self.wfile.flush()
            if mode == 'stall':
                time.sleep(60)
            self.close_connection = True
            return
        if mode == 'trickle':
            # Slow but steady: the gaps stay under the client's stall time of two seconds.
            for i in range(0, 32, 8):
                self.wfile.write(data[i:i + 8])
                self.wfile.flush()
                time.sleep(1.2)
            self.wfile.write(data[32:])
            return
        self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--log', required=True)
    parser.add_argument('--other', default='')
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    serve(Handler, args.cert, args.key, root=args.root, log=args.log, other=args.other)


if __name__ == '__main__':
    main()
