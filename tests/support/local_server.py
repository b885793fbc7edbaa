"""What the Python test servers of this folder share: listen on 127.0.0.1, print the port,
and answer with JSON or a page."""

import json
import ssl
from http.server import ThreadingHTTPServer


def serve(handler, cert=None, key=None, **settings):
    """Serves `handler` on a free port of 127.0.0.1 until the process is terminated.

    Each keyword argument becomes an attribute of the server for the handler to read. With
    `cert` the server speaks HTTPS with that certificate and `key`. The port is printed as the
    first line of standard output once the server listens, so the test that started it knows
    where to connect.
    """
    server = ThreadingHTTPServer(('127.0.0.1', 0), handler)
    server.daemon_threads = True
    for name, value in settings.items():
        setattr(server, name, value)
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


def send_reply(handler, status, body, headers=None):
    """Answers `handler`'s request with `status` and `body` (a str is sent as an HTML page,
    anything else as JSON), any extra `headers`, and closes the connection."""
    if isinstance(body, str):
        data, content_type = body.encode('utf-8'), 'text/html'
    else:
        data, content_type = json.dumps(body, ensure_ascii=False).encode('utf-8'), 'application/json'
    handler.send_response(status)
    for name, value in (headers or {}).items():
        handler.send_header(name, value)
    handler.send_header('Content-Type', content_type)
    handler.send_header('Content-Length', str(len(data)))
    handler.send_header('Connection', 'close')
    handler.end_headers()
    handler.wfile.write(data)
    handler.close_connection = True
