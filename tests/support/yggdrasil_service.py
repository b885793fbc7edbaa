#!/usr/bin/python3
"""A small third-party authentication service on 127.0.0.1 for the account-service tests.

Prints its port as the first line of standard output. Two API roots serve the same accounts:

  /api/yggdrasil   metadata with serverName "测试皮肤站" and feature.non_email_login
  /mail/api        metadata with serverName "Mail Skins" and no features
  /relay/api       metadata with serverName "Relay Skins", whose own header names /api/yggdrasil
                   (a client that follows the header more than once ends up there)

Web addresses in front of them:

  GET /                  a page whose X-Authlib-Injector-API-Location is "api/yggdrasil/" (relative)
  GET /site/absolute     a page whose header names http://127.0.0.1:PORT/mail/api (absolute)
  GET /moved             302 to /
  GET /plain             a page without the header and without JSON (no service there)
  GET /site/relay        a page whose header names /relay/api

Each GET's path is added as a line to RECORD/get-paths before the answer goes out, so a test
can count the requests a discovery made.

POST <root>/authserver/authenticate answers by "username" (see ACCOUNTS);
POST <root>/authserver/refresh answers for the chosen character with the token
"refreshed-" + character name, or refuses the token "token-refused". Each POST's path and
body go to RECORD/<last part of the path>-body (UTF-8).

  --record DIR            where to write what arrived (required)
  --cert FILE --key FILE  serve HTTPS
"""

import argparse
import json
import os
from http.server import BaseHTTPRequestHandler

from local_server import send_reply, serve

ALICE = {'id': 'a11ce000000000000000000000000001', 'name': 'Alice'}
BOB = {'id': 'b0b00000000000000000000000000002', 'name': 'Bob'}
STEVE = {'id': '57e7e000000000000000000000000003', 'name': 'Steve'}
USER = {'id': 'user-9', 'properties': [{'name': 'preferredLanguage', 'value': 'zh_CN'}]}

# username -> authenticate answer
ACCOUNTS = {
    'one@example.com': {'accessToken': 'token-one', 'clientToken': 'client-9',
                        'availableProfiles': [STEVE], 'selectedProfile': STEVE, 'user': USER},
    'several@example.com': {'accessToken': 'token-several', 'clientToken': 'client-9',
                            'availableProfiles': [ALICE, BOB], 'user': USER},
    'none@example.com': {'accessToken': 'token-none', 'clientToken': 'client-9',
                         'availableProfiles': [], 'user': USER},
    'refused@example.com': {'accessToken': 'token-refused', 'clientToken': 'client-9',
                            'availableProfiles': [ALICE, BOB], 'user': USER},
}
PROFILES = {p['id']: p for p in (ALICE, BOB, STEVE)}

ROOTS = {
    '/api/yggdrasil': {'meta': {'serverName': '测试皮肤站', 'implementationName': 'test',
                                'feature': {'non_email_login': True}},
                       'skinDomains': ['127.0.0.1'], 'signaturePublickey': ''},
    '/mail/api': {'meta': {'serverName': 'Mail Skins', 'implementationName': 'test'},
                  'skinDomains': ['127.0.0.1'], 'signaturePublickey': ''},
    '/relay/api': {'meta': {'serverName': 'Relay Skins', 'implementationName': 'test'},
                   'skinDomains': ['127.0.0.1'], 'signaturePublickey': ''},
}
# The header each root answers with: its own address, except the relay's.
ROOT_LOCATIONS = {'/relay/api': '/api/yggdrasil/'}


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with open(os.path.join(self.server.record, 'get-paths'), 'a', encoding='utf-8') as f:
            f.write(self.path + '\n')
        path = self.path.rstrip('/') or '/'
        port = self.server.server_address[1]
        scheme = 'https' if self.server.secure else 'http'
        if path in ROOTS:
            self.reply(200, ROOTS[path],
                       {'X-Authlib-Injector-API-Location': ROOT_LOCATIONS.get(path, self.path)})
        elif path == '/':
            self.reply(200, '<html>skins</html>', {'X-Authlib-Injector-API-Location': 'api/yggdrasil/'})
        elif path == '/site/absolute':
            self.reply(200, '<html>skins</html>', {
                'X-Authlib-Injector-API-Location': '%s://127.0.0.1:%d/mail/api' % (scheme, port)})
        elif path == '/site/relay':
            self.reply(200, '<html>skins</html>', {'X-Authlib-Injector-API-Location': '/relay/api'})
        elif path == '/moved':
            self.reply(302, '', {'Location': '/'})
        elif path == '/plain':
            self.reply(200, '<html>no service here</html>')
        else:
            self.reply(404, {'error': 'NotFound', 'errorMessage': 'no such address'})

    def do_POST(self):
        length = int(self.headers.get('Content-Length') or 0)
        raw = self.rfile.read(length) if length > 0 else b''
        with open(os.path.join(self.server.record, self.path.rsplit('/', 1)[-1] + '-body'), 'wb') as f:
            f.write(raw)
        try:
            request = json.loads(raw.decode('utf-8'))
        except ValueError:
            request = {}
        root = next((r for r in ROOTS if self.path.startswith(r + '/authserver/')), None)
        if root is None:
            self.reply(404, {'error': 'NotFound', 'errorMessage': 'no such endpoint'})
        elif self.path.endswith('/authenticate'):
            answer = ACCOUNTS.get(request.get('username'))
            if answer is None or request.get('password') != 'secret pw':
                self.reply(403, {'error': 'ForbiddenOperationException',
                                 'errorMessage': 'Invalid credentials. Invalid username or password.'})
            else:
                self.reply(200, answer)
        elif self.path.endswith('/refresh'):
            chosen = PROFILES.get((request.get('selectedProfile') or {}).get('id'))
            if request.get('accessToken') == 'token-refused' or chosen is None:
                self.reply(403, {'error': 'ForbiddenOperationException', 'errorMessage': 'Invalid token.'})
            else:
                self.reply(200, {'accessToken': 'refreshed-' + chosen['name'],
                                 'clientToken': request.get('clientToken'),
                                 'selectedProfile': chosen, 'user': USER})
        else:
            self.reply(404, {'error': 'NotFound', 'errorMessage': 'no such endpoint'})

    def reply(self, status, body, headers=None):
        send_reply(self, status, body, headers)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--record', required=True)
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    serve(Handler, args.cert, args.key, record=args.record, secure=bool(args.cert))


if __name__ == '__main__':
    main()
