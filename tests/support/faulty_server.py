#!/usr/bin/python3
"""A misbehaving HTTP(S) server on 127.0.0.1 for the fault tests.

Prints the port it listens on as its first line of standard output, then serves until it is
terminated. Each path picks one fault:

  /stall-after-status   the status line, then nothing
  /stall-mid-header     half a header block, then nothing
  /stall-mid-body       the headers promise 1000 bytes, 100 come, then nothing
  /oversize             a body of 64 MiB + 1 byte without a length, then the end
  /invalid-json         a 200 answer whose JSON body breaks off
  /truncated            the headers promise 1000 bytes, 100 come, then the connection drops
                        (over TLS: without the closing alert)
  /redirect-ftp         a redirect to an ftp:// URL
  /redirect-file        a redirect to a file:// URL

  --cert FILE --key FILE   serve HTTPS with this certificate and key
Only the Python standard library is used.
"""

import argparse
import socket
import ssl
import sys
import threading
import time

STALL_SECONDS = 60
OVERSIZE = 64 * 1024 * 1024 + 1


def read_request(conn):
    data = b''
    while b'\r\n\r\n' not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, _, rest = data.partition(b'\r\n\r\n')
    lines = head.decode('latin-1').split('\r\n')
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(':')
        if name.strip().lower() == 'content-length':
            length = int(value.strip() or 0)
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        rest += chunk
    parts = lines[0].split(' ')
    return parts[1] if len(parts) > 1 else '/'


def answer(conn, path, port, secure):
    scheme = 'https' if secure else 'http'
    if path == '/stall-after-status':
        conn.sendall(b'HTTP/1.1 200 OK\r\n')
        time.sleep(STALL_SECONDS)
    elif path == '/stall-mid-header':
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: appl')
        time.sleep(STALL_SECONDS)
    elif path == '/stall-mid-body':
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n')
        conn.sendall(b'{' + b' ' * 99)
        time.sleep(STALL_SECONDS)
    elif path == '/oversize':
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n')
        block = b'x' * (1024 * 1024)
        sent = 0
        while sent + len(block) <= OVERSIZE:
            conn.sendall(block)
            sent += len(block)
        conn.sendall(b'x' * (OVERSIZE - sent))
    elif path == '/invalid-json':
        body = b'{"accessToken":"broken","selectedProfile":{"name":"Intruder","id":"0f'
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n'
                     b'Connection: close\r\n\r\n' % len(body) + body)
    elif path == '/truncated':
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n')
        conn.sendall(b'{"accessToken":"cut' + b' ' * 81)
        if secure:
            # Drop the connection under the TLS layer: no close_notify reaches the client.
            raw = socket.socket(fileno=conn.detach())
            raw.shutdown(socket.SHUT_RDWR)
            raw.close()
            return
    elif path in ('/redirect-ftp', '/redirect-file'):
        target = ('ftp://127.0.0.1:%d/x' % port) if path == '/redirect-ftp' else 'file:///etc/passwd'
        conn.sendall(b'HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n\r\n' % target.encode())
    else:
        conn.sendall(b'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n')


def serve(conn, port, context):
    try:
        if context is not None:
            conn = context.wrap_socket(conn, server_side=True)
        path = read_request(conn)
        if path is not None:
            answer(conn, path, port, context is not None)
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    context = None
    if args.cert and args.key:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    print(port, flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, port, context), daemon=True).start()


if __name__ == '__main__':
    main()
