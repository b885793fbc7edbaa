#!/usr/bin/python3
"""`--print-command VERSION --json` of the Windows program (under Wine) against the Linux
program's, for the same versions in the same kind of folder: the argv must be the same once
the forms that belong to each system are mapped:
  - the folder of each program becomes <ROOT>; on Windows "\\" becomes "/" and the list
    separator ";" becomes ":";
  - the access token of offline play is new at every start: both must have one, then it is
    set aside;
  - what the manifests give one system alone (arguments and libraries under an os rule) must
    be in that system's argv and not in the other's, and is then set aside.

  compare-with-linux.py LINUX_PROGRAM MODE WINE_RUN STATE_DIR WINDOWS_DIR DATA_DIR DEMO_DIR
MODE "required": a missing Linux program fails the test; "optional": it skips it (status 77).
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

linux_program, mode, wine_run, state, windows_dir, data_dir, demo_dir = sys.argv[1:8]
SKIP = 77

# (version to print, the manifests of its chain: (folder, file name))
CASES = [
    ('tavrin-modern', [(demo_dir, name + '.json') for name in
                       ('tavrin-modern', 'tavrin-modern-loader', 'tavrin-modern-base')]),
    ('1.20.1-forge-47.3.22', [(os.path.join(data_dir, 'manifests', name), name + '.json')
                              for name in ('1.20.1-forge-47.3.22', '1.20.1')]),
]
SYSTEMS = ('windows', 'linux')


def library_path(library):
    artifact = library.get('downloads', {}).get('artifact', {})
    if 'path' in artifact:
        return artifact['path']
    group, name, version, *classifier = library['name'].split(':')
    file = '-'.join([name, version] + classifier) + '.jar'
    return '/'.join(group.split('.') + [name, version, file])


def only_for(rules):
    """The system an entry's rules give it to alone, or None."""
    if rules and len(rules) == 1 and rules[0].get('action') == 'allow' and \
            set(rules[0]) == {'action', 'os'} and set(rules[0]['os']) == {'name'}:
        return rules[0]['os']['name']
    return None


def chain_facts(manifests):
    """Every library path of the chain, and per system the arguments and library paths that
    the manifests give that system alone."""
    libraries = []
    arguments = {system: [] for system in SYSTEMS}
    library_only = {system: set() for system in SYSTEMS}
    for folder, name in manifests:
        manifest = json.load(open(os.path.join(folder, name), encoding='utf-8'))
        for library in manifest.get('libraries', []):
            path = library_path(library)
            libraries.append(path)
            system = only_for(library.get('rules'))
            if system in SYSTEMS:
                library_only[system].add(path)
        for kind in ('jvm', 'game'):
            for entry in manifest.get('arguments', {}).get(kind, []):
                if isinstance(entry, dict):
                    system = only_for(entry.get('rules'))
                    if system in SYSTEMS:
                        value = entry['value']
                        arguments[system] += value if isinstance(value, list) else [value]
    return libraries, arguments, library_only


def make_folder(root, version, manifests, libraries, program, java, java_name):
    """The program beside a .minecraft holding the chain and an empty file for every library
    (the classpath takes only files that exist), and settings naming a Java and a heap."""
    game = os.path.join(root, '.minecraft')
    for folder, name in manifests:
        target = os.path.join(game, 'versions', name[:-5])
        os.makedirs(target, exist_ok=True)
        shutil.copy(os.path.join(folder, name), target)
    open(os.path.join(game, 'versions', version, version + '.jar'), 'wb').close()
    for path in libraries:
        file = os.path.join(game, 'libraries', *path.split('/'))
        os.makedirs(os.path.dirname(file), exist_ok=True)
        open(file, 'wb').close()
    os.makedirs(os.path.join(root, 'jre', 'bin'))
    open(os.path.join(root, 'jre', 'release'), 'w').write('JAVA_VERSION="17.0.8"\n')
    open(os.path.join(root, 'jre', 'bin', java_name), 'wb').close()
    with open(os.path.join(root, 'TavrinLauncherConfig.log'), 'w', newline='') as settings:
        settings.write('[JavaPath]\r\nJavaPath=%s\r\n[Memory]\r\nMemory=2048\r\n' % java)
    for file in program:
        shutil.copy(file, root)


def printed_argv(command):
    run = subprocess.run(command, capture_output=True)
    if run.returncode != 0:
        sys.exit('%s failed (%d): %s' % (command[-5], run.returncode,
                                         run.stderr.decode('utf-8', 'replace')))
    return json.loads(run.stdout.decode('utf-8'))['argv']


def set_aside(argv, system, arguments, library_only):
    """`argv` with the token and what the manifests give `system` alone taken out; fails when
    any of that is missing, or when something given to the other system alone is there."""
    other = 'linux' if system == 'windows' else 'windows'
    argv = list(argv)
    at = argv.index('--accessToken') + 1
    if not re.fullmatch(r'[0-9A-Za-z]{16,}', argv[at]):
        sys.exit('%s: no access token: %r' % (system, argv[at]))
    argv[at] = '<TOKEN>'
    for value in arguments[system]:
        if value not in argv:
            sys.exit('%s: the manifests give it %r, which is missing' % (system, value))
        argv.remove(value)
    for value in arguments[other]:
        if value in argv:
            sys.exit('%s: %r belongs to %s alone' % (system, value, other))
    for option in ('-cp', '-p'):
        if option in argv:
            at = argv.index(option) + 1
            entries = argv[at].split(':')
            own = [e for e in entries if any(e.endswith('/' + p) for p in library_only[system])]
            foreign = [e for e in entries if any(e.endswith('/' + p) for p in library_only[other])]
            if foreign:
                sys.exit('%s: %s has %s, which is for %s alone' % (system, option, foreign, other))
            if option == '-cp' and len(own) != len(library_only[system]):
                sys.exit('%s: -cp has %d of the %d libraries for it alone' %
                         (system, len(own), len(library_only[system])))
            argv[at] = ':'.join(e for e in entries if e not in own)
    return argv


def main():
    if not os.access(linux_program, os.X_OK):
        message = 'the Linux program %s is not built (build the default preset first)' % linux_program
        if mode == 'required':
            sys.exit(message)
        print('skipped: ' + message)
        sys.exit(SKIP)
    work = tempfile.mkdtemp()
    try:
        for version, manifests in CASES:
            libraries, arguments, library_only = chain_facts(manifests)
            linux_root = os.path.join(work, version, 'linux 玩家')
            windows_root = os.path.join(work, version, 'windows 玩家')
            make_folder(linux_root, version, manifests, libraries, [linux_program],
                        os.path.join(linux_root, 'jre', 'bin', 'java'), 'java')
            windows_form = 'Z:' + windows_root.replace('/', '\\')
            make_folder(windows_root, version, manifests, libraries,
                        [os.path.join(windows_dir, 'tavrin-launcher.exe'),
                         os.path.join(windows_dir, 'tavrin-launcher.com')],
                        windows_form + '\\jre\\bin\\javaw.exe', 'javaw.exe')
            arguments_of = ['--print-command', version, '--player', '玩家 一', '--json']
            linux = printed_argv([os.path.join(linux_root, 'tavrin-launcher')] + arguments_of)
            windows = printed_argv([wine_run, state, os.path.join(windows_root, 'tavrin-launcher.com')]
                                   + arguments_of)
            linux = [a.replace(linux_root, '<ROOT>') for a in linux]
            windows = [a.replace(windows_form, '<ROOT>').replace('\\', '/').replace(';', ':')
                       for a in windows]
            linux = set_aside(linux, 'linux', arguments, library_only)
            windows = set_aside(windows, 'windows', arguments, library_only)
            if linux != windows:
                for i, (a, b) in enumerate(zip(linux, windows)):
                    if a != b:
                        print('first difference at %d:\n  linux:   %s\n  windows: %s' % (i, a, b))
                        break
                sys.exit('%s: the argv differs (linux %d arguments, windows %d)' %
                         (version, len(linux), len(windows)))
            print('%s: the same %d arguments on both systems' % (version, len(linux)))
    finally:
        shutil.rmtree(work)


main()
