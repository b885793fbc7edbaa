#!/usr/bin/python3
"""A small HTTP(S) server on 127.0.0.1 for the tests.

Prints the port it listens on as its first line of standard output, then serves until it is
terminated. Only the Python standard library is used.

  --cert FILE --key FILE   serve HTTPS with this certificate and key
  --root DIR               serve the files below DIR (GET and HEAD)
  --routes FILE            fixed answers: lines "path<TAB>status<TAB>content type<TAB>body file"

Paths under /test/ have built-in behaviours for the HTTP client tests (see BUILTINS). A
request whose target is an absolute URL (as a client sends it to a proxy) is echoed.
"""

import argparse
import os
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from local_server import serve


def gb2312_page():
    text = '<html><head><meta http-equiv="Content-Type" content="text/html; charset=gb2312">' \
           '</head><body>你好，世界</body></html>'
    return text.encode('gb2312')


def utf8_page():
    text = '<html><head><META CHARSET=UTF-8></head><body>启动器</body></html>'
    return text.encode('utf-8')


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'TestServer'
    sys_version = ''

    def log_message(self, format, *args):  # keep the test output clean
        pass

    # -- helpers ---------------------------------------------------------------------------
    def read_body(self):
        length = int(self.headers.get('Content-Length') or 0)
        return self.rfile.read(length) if length > 0 else b''

    def answer(self, status, body, content_type='text/plain', extra=(), reason=None):
        self.send_response(status, reason)
        if content_type:
            self.send_header('Content-Type', content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Connection', 'close')
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)
        self.close_connection = True

    def echo(self):
        body = self.read_body()
        lines = [f'{self.command} {self.path}']
        lines += [f'{name}: {value}' for name, value in self.headers.raw_items()]
        text = ('\r\n'.join(lines) + '\r\n\r\n').encode('latin-1') + body
        self.answer(200, text)

    # -- built-in behaviours ---------------------------------------------------------------
    def builtin(self, name, query):
        if name == 'echo':
            self.echo()
        elif name == 'status403':
            self.read_body()
            self.answer(403, b'{"error":"forbidden","detail":"not allowed"}', 'application/json')
        elif name == 'reason':
            self.answer(299, b'custom', reason='Custom Reason Here')
        elif name == 'cookies':
            self.answer(200, b'ok', extra=[('Set-Cookie', 'a=1; Path=/'), ('Set-Cookie', 'b=2')])
        elif name == 'cookies-merge':
            self.answer(200, b'ok', extra=[('Set-Cookie', 'a=1; Path=/'),
                                          ('Set-Cookie', 'b=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT')])
        elif name == 'gb2312':
            self.answer(200, gb2312_page(), 'text/html')
        elif name == 'utf8':
            self.answer(200, utf8_page(), 'text/html')
        elif name == 'unknown-charset':
            # Names a charset nobody knows: the client keeps the bytes as they came.
            body = '<meta charset="x-no-such-charset"><p>'.encode() + b'\xc4\xe3\xff' + b'</p>'
            self.answer(200, body, 'text/html')
        elif name == 'json-gbk':
            # JSON without a meta tag: returned byte for byte, never converted.
            self.answer(200, '{"名字":"值"}'.encode('gbk'), 'application/json')
        elif name == 'nul':
            self.answer(200, b'abc\x00def', 'application/octet-stream')
        elif name == 'redirect':
            target = query.get('to', ['/test/echo'])[0]
            self.read_body()
            self.answer(302, b'moved', extra=[('Location', target)])
        elif name == 'stall':
            # Accepts the request and never answers (until the server is stopped).
            while True:
                time.sleep(60)
        elif name == 'stall-body':
            self.send_response(200)
            self.send_header('Content-Length', '1000')
            self.end_headers()
            self.wfile.write(b'x' * 10)
            self.wfile.flush()
            while True:
                time.sleep(60)
        elif name == 'truncated':
            self.send_response(200)
            self.send_header('Content-Length', '100000')
            self.send_header('Connection', 'close')
            self.end_headers()
            self.wfile.write(b'y' * 100)
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
        elif name == 'big-declared':
            size = int(query.get('bytes', ['0'])[0])
            self.send_response(200)
            self.send_header('Content-Length', str(size))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.stream(size)
        elif name == 'big-chunked':
            size = int(query.get('bytes', ['0'])[0])
            self.send_response(200)
            self.send_header('Transfer-Encoding', 'chunked')
            self.send_header('Connection', 'close')
            self.end_headers()
            chunk = b'z' * (1 << 20)
            sent = 0
            try:
                while sent < size:
                    piece = chunk[:min(len(chunk), size - sent)]
                    self.wfile.write(b'%x\r\n' % len(piece) + piece + b'\r\n')
                    sent += len(piece)
                self.wfile.write(b'0\r\n\r\n')
            except OSError:
                pass
            self.close_connection = True
        elif name == 'auth':
            expected = query.get('expect', [''])[0]
            if self.headers.get('Authorization') == expected:
                self.answer(200, b'welcome')
            else:
                self.answer(401, b'who are you', extra=[('WWW-Authenticate', 'Basic realm="t"')])
        else:
            self.answer(404, b'no such test path')

    def stream(self, size):
        chunk = b'z' * (1 << 20)
        sent = 0
        try:
            while sent < size:
                piece = chunk[:min(len(chunk), size - sent)]
                self.wfile.write(piece)
                sent += len(piece)
        except OSError:
            pass
        self.close_connection = True

    # -- dispatch --------------------------------------------------------------------------
    def handle_any(self):
        if self.path.startswith('http://') or self.path.startswith('https://'):
            self.echo()
            return
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path.startswith('/test/'):
            self.builtin(url.path[len('/test/'):], query)
            return
        route = self.server.routes.get(url.path)
        if route is not None:
            status, content_type, body_file = route
            self.read_body()
            with open(body_file, 'rb') as f:
                self.answer(status, f.read(), content_type)
            return
        if self.server.root and self.command in ('GET', 'HEAD'):
            root = os.path.realpath(self.server.root)
            target = os.path.realpath(os.path.join(root, urllib.parse.unquote(url.path).lstrip('/')))
            if target.startswith(root + os.sep) and os.path.isfile(target):
                with open(target, 'rb') as f:
                    self.answer(200, f.read(), 'application/octet-stream')
                return
        self.read_body()
        self.answer(404, b'not found')

    do_GET = do_POST = do_HEAD = do_PUT = do_OPTIONS = do_DELETE = do_TRACE = do_CONNECT = \
        do_PATCH = handle_any


def read_routes(path):
    routes = {}
    if not path:
        return routes
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            route, status, content_type, body_file = line.split('\t')
            routes[route] = (int(status), content_type, body_file)
    return routes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--root')
    parser.add_argument('--routes')
    args = parser.parse_args()

    serve(Handler, args.cert, args.key, routes=read_routes(args.routes), root=args.root)


if __name__ == '__main__':
    main()
