#!/usr/bin/python3
"""A small account authentication service on 127.0.0.1 for the login tests.

Prints its port as the first line of standard output. POST /authenticate answers according
to the "username" of the request (see ANSWERS); every request's raw body is written to
RECORD/last-body and the password it carried, decoded from the JSON, to RECORD/last-password
(both UTF-8), so a test can check what arrived.

  --record DIR            where to write what arrived (required)
  --cert FILE --key FILE  serve HTTPS
"""

import argparse
import json
import os
import sys
from http.server import BaseHTTPRequestHandler

from local_server import send_reply, serve

PROFILE = {
    'accessToken': 'token-1',
    'clientToken': 'client-1',
    'availableProfiles': [{'id': '0123456789abcdef0123456789abcdef', 'name': 'Steve'}],
    'selectedProfile': {'id': '0123456789abcdef0123456789abcdef', 'name': 'Steve'},
    'user': {'id': 'user-1', 'properties': [{'name': 'preferredLanguage', 'value': 'zh_CN'},
                                            {'name': 'twitch_access_token', 'value': 'ignored'}]},
}

# username -> (status, body); a body of None closes the connection without an answer.
ANSWERS = {
    'profile@example.com': (200, PROFILE),
    'noproperties@example.com': (200, {
        'accessToken': 'token-2',
        'selectedProfile': {'id': 'fedcba9876543210fedcba9876543210', 'name': 'Alex'},
        'user': {'id': 'user-2', 'properties': []},
    }),
    'noprofile@example.com': (200, {'accessToken': 'token-3', 'availableProfiles': []}),
    'forbidden@example.com': (403, {'error': 'ForbiddenOperationException',
                                    'errorMessage': 'Invalid credentials. Invalid username or password.'}),
    'illegal@example.com': (400, {'error': 'IllegalArgumentException', 'errorMessage': 'credentials is null'}),
    'other@example.com': (500, {'error': 'ServiceUnavailableException', 'errorMessage': 'try later'}),
    'errorwithprofile@example.com': (403, {'error': 'ForbiddenOperationException', 'errorMessage': '账号已被封禁',
                                           'accessToken': 'token-x',
                                           'selectedProfile': {'id': 'x', 'name': 'Intruder'}}),
    'html@example.com': (502, '<html><body>Bad Gateway</body></html>'),
    'silent@example.com': (0, None),
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get('Content-Length') or 0)
        raw = self.rfile.read(length) if length > 0 else b''
        record = self.server.record
        with open(os.path.join(record, 'last-body'), 'wb') as f:
            f.write(raw)
        try:
            request = json.loads(raw.decode('utf-8'))
        except ValueError:
            request = {}
        with open(os.path.join(record, 'last-password'), 'w', encoding='utf-8') as f:
            f.write(str(request.get('password', '')))
        with open(os.path.join(record, 'last-content-type'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(self.headers.get_all('Content-Type') or []))
        if self.path != '/authenticate':
            self.reply(404, {'error': 'NotFound', 'errorMessage': 'no such endpoint'})
            return
        status, body = ANSWERS.get(request.get('username'), (403, {
            'error': 'ForbiddenOperationException', 'errorMessage': 'Invalid credentials.'}))
        if body is None:
            self.close_connection = True
            return
        self.reply(status, body)

    def reply(self, status, body):
        send_reply(self, status, body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--record', required=True)
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    serve(Handler, args.cert, args.key, record=args.record)


if __name__ == '__main__':
    main()
