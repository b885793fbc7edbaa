#!/usr/bin/python3
"""The four Microsoft services of the Microsoft login on 127.0.0.1, in one server, for the
login tests: the Microsoft identity platform's device code and tokens, Xbox Live user
authentication, XSTS and the Minecraft services. The answers follow what those services send
(shapes, status codes, the device code's errors as HTTP 400).

Prints its port as the first line of standard output. What happens is chosen by the client id
the launcher asks with (see SCENARIOS); the scenario travels on inside every token the fake
hands out, so each later step knows it without asking the launcher. Every request is appended
to RECORD/requests.log as "METHOD PATH" (one line each), and the bodies of the token endpoint
to RECORD/token-bodies.log, so a test can count requests and see what was sent.

  --record DIR            where to write what arrived (required)
  --cert FILE --key FILE  serve HTTPS
"""

import argparse
import base64
import json
import os
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from local_server import send_reply, serve

# Client ids the tests use, each a scenario:
#   ok                  one pending answer, then the tokens; the whole chain succeeds
#   slow                slow_down first, then the tokens
#   declined            the player declines
#   expired             the code expires
#   xsts-<XErr>         XSTS answers 401 with that XErr
#   noprofile-owned     profile 404, the entitlements list the game (no player name yet)
#   noprofile-unowned   profile 404, no game
#   mc403               login_with_xbox answers 403 (application not yet allowed)
#   short               the Minecraft token lives one minute only (near its expiry)
#   revoked             the device login works, its Minecraft token lives one minute; every
#                       refresh is refused (invalid_grant)
#   waiting             the player never finishes: every poll is pending
#   stalling            like waiting, but each poll's answer is held back for a minute (a
#                       login caught inside a request when its window closes)
UHS = '1234567890123456'
XUID = '2535400000000042'
PLAYER = {'id': '4d1a9b7e2f3c4a5b8c6d7e8f9a0b1c2d', 'name': 'MsPlayer',
          'skins': [], 'capes': []}

lock = threading.Lock()
polls = {}  # device code -> polls so far


def jwt(payload):
    def part(value):
        return base64.urlsafe_b64encode(json.dumps(value).encode()).rstrip(b'=').decode()
    return part({'alg': 'none'}) + '.' + part(payload) + '.c2lnbmF0dXJl'


def scenario_of(token):
    """The scenario a token of this fake carries: 'kind~scenario~serial'."""
    parts = (token or '').split('~')
    return parts[1] if len(parts) >= 2 else ''


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, format, *args):
        pass

    def record(self, name, line):
        with lock:
            with open(os.path.join(self.server.record, name), 'a', encoding='utf-8') as f:
                f.write(line + '\n')

    def body(self):
        length = int(self.headers.get('Content-Length') or 0)
        return self.rfile.read(length) if length > 0 else b''

    def do_GET(self):
        self.record('requests.log', 'GET ' + self.path)
        auth = self.headers.get('Authorization', '')
        token = auth[len('Bearer '):] if auth.startswith('Bearer ') else ''
        claims = self.claims(token)
        if claims is None:
            send_reply(self, 401, {'path': self.path, 'errorMessage': 'no valid token'})
            return
        scenario = claims['scenario']
        if self.path == '/minecraft/profile':
            if scenario.startswith('noprofile'):
                send_reply(self, 404, {'path': '/minecraft/profile', 'errorType': 'NOT_FOUND',
                                       'error': 'NOT_FOUND', 'errorMessage': 'Not Found'})
            else:
                send_reply(self, 200, PLAYER)
        elif self.path == '/entitlements/mcstore':
            items = []
            if scenario == 'noprofile-owned':
                items = [{'name': 'product_minecraft', 'signature': 'x'},
                         {'name': 'game_minecraft', 'signature': 'y'}]
            send_reply(self, 200, {'items': items, 'signature': 'z', 'keyId': '1'})
        else:
            send_reply(self, 404, {'error': 'NOT_FOUND'})

    def claims(self, token):
        parts = token.split('.')
        if len(parts) != 3:
            return None
        try:
            padded = parts[1] + '=' * (-len(parts[1]) % 4)
            return json.loads(base64.urlsafe_b64decode(padded))
        except ValueError:
            return None

    def do_POST(self):
        raw = self.body()
        self.record('requests.log', 'POST ' + self.path)
        path = self.path
        if path == '/consumers/oauth2/v2.0/devicecode':
            form = urllib.parse.parse_qs(raw.decode('utf-8'))
            client = form.get('client_id', [''])[0]
            if form.get('scope', [''])[0] != 'XboxLive.signin offline_access':
                send_reply(self, 400, {'error': 'invalid_scope'})
                return
            with lock:
                serial = len(polls)
                device = 'device~%s~%d' % (client, serial)
                polls[device] = 0
            send_reply(self, 200, {
                'device_code': device, 'user_code': 'ABCD-%04d' % serial,
                'verification_uri': 'https://www.microsoft.com/link',
                'expires_in': 900, 'interval': 1,
                'message': 'To sign in, use a web browser to open the page '
                           'https://www.microsoft.com/link and enter the code to authenticate.'})
        elif path == '/consumers/oauth2/v2.0/token':
            self.record('token-bodies.log', raw.decode('utf-8'))
            self.record('token-times.log', '%.3f' % time.time())
            self.token(urllib.parse.parse_qs(raw.decode('utf-8')))
        elif path == '/user/authenticate':
            request = json.loads(raw or b'{}')
            ticket = request.get('Properties', {}).get('RpsTicket', '')
            if not ticket.startswith('d=msa~') or request.get('RelyingParty') != 'http://auth.xboxlive.com':
                send_reply(self, 400, {})
                return
            self.xbox('xbl~' + scenario_of(ticket[2:]))
        elif path == '/xsts/authorize':
            request = json.loads(raw or b'{}')
            tokens = request.get('Properties', {}).get('UserTokens', [])
            if (request.get('RelyingParty') != 'rp://api.minecraftservices.com/' or not tokens
                    or not tokens[0].startswith('xbl~')):
                send_reply(self, 400, {})
                return
            scenario = scenario_of(tokens[0])
            if scenario.startswith('xsts-'):
                send_reply(self, 401, {'Identity': '0', 'XErr': int(scenario[5:]), 'Message': '',
                                       'Redirect': 'https://start.ui.xboxlive.com/AddChildToFamily'})
                return
            self.xbox('xsts~' + scenario)
        elif path == '/authentication/login_with_xbox':
            request = json.loads(raw or b'{}')
            identity = request.get('identityToken', '')
            prefix = 'XBL3.0 x=' + UHS + ';xsts~'
            if not identity.startswith(prefix):
                send_reply(self, 400, {'path': path, 'errorMessage': 'Invalid identity token'})
                return
            scenario = scenario_of(identity[len('XBL3.0 x=' + UHS + ';'):])
            if scenario == 'mc403':
                send_reply(self, 403, {'path': path, 'errorMessage': 'Invalid app registration, '
                                       'see https://aka.ms/AppRegInfo for more information'})
                return
            with lock:
                serial = len(polls) + int(time.time() * 1000)
            lifetime = 60 if scenario in ('short', 'revoked') else 86400
            token = jwt({'xuid': XUID, 'scenario': scenario, 'serial': serial,
                         'exp': int(time.time()) + lifetime})
            send_reply(self, 200, {'username': 'internal-id', 'roles': [], 'access_token': token,
                                   'token_type': 'Bearer', 'expires_in': lifetime})
        else:
            send_reply(self, 404, {'error': 'not_found'})

    def token(self, form):
        grant = form.get('grant_type', [''])[0]
        if grant == 'urn:ietf:params:oauth:grant-type:device_code':
            device = form.get('device_code', [''])[0]
            with lock:
                if device not in polls:
                    send_reply(self, 400, {'error': 'bad_verification_code'})
                    return
                polls[device] += 1
                count = polls[device]
            scenario = scenario_of(device)
            if scenario == 'declined':
                send_reply(self, 400, {'error': 'authorization_declined',
                                       'error_description': 'AADSTS70000: the user declined'})
            elif scenario == 'expired':
                send_reply(self, 400, {'error': 'expired_token',
                                       'error_description': 'AADSTS70020: the code expired'})
            elif scenario == 'slow' and count == 1:
                send_reply(self, 400, {'error': 'slow_down'})
            elif scenario == 'stalling':
                time.sleep(60)
                send_reply(self, 400, {'error': 'authorization_pending',
                                       'error_description': 'AADSTS70016: pending'})
            elif scenario == 'waiting' or (scenario != 'slow' and count == 1):
                send_reply(self, 400, {'error': 'authorization_pending',
                                       'error_description': 'AADSTS70016: pending'})
            else:
                self.grant(scenario, 1)
        elif grant == 'refresh_token':
            refresh = form.get('refresh_token', [''])[0]
            scenario = scenario_of(refresh)
            if (scenario == 'revoked' or not refresh.startswith('refresh~')
                    or form.get('client_id', [''])[0] != scenario):
                send_reply(self, 400, {'error': 'invalid_grant',
                                       'error_description': 'AADSTS70000: the grant is revoked'})
                return
            self.grant(scenario, int(refresh.split('~')[2]) + 1)
        else:
            send_reply(self, 400, {'error': 'unsupported_grant_type'})

    def grant(self, scenario, serial):
        send_reply(self, 200, {'token_type': 'Bearer', 'scope': 'XboxLive.signin offline_access',
                               'expires_in': 3600, 'access_token': 'msa~%s~%d' % (scenario, serial),
                               'refresh_token': 'refresh~%s~%d' % (scenario, serial)})

    def xbox(self, token):
        send_reply(self, 200, {'IssueInstant': '2026-12-17T10:00:00.1234567Z',
                               'NotAfter': '2026-12-31T10:00:00.1234567Z', 'Token': token,
                               'DisplayClaims': {'xui': [{'uhs': UHS}]}})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--record', required=True)
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    serve(Handler, args.cert, args.key, record=args.record)


if __name__ == '__main__':
    main()
