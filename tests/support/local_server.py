"""What the Python test servers of this folder share: listen on 127.0.0.1, print the port."""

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
