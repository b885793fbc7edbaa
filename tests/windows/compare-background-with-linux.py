#!/usr/bin/python3
"""The window background of the Win32 front end (WIC decoding, cover-and-cut, our Stack Blur,
under Wine) against the Linux front end's (Qt decoding, cover-and-cut, the same blur) for the
same pictures, pixel by pixel.

A PNG decodes to the same pixels everywhere and a picture that needs no scaling goes through
the same integer blur, so those cases must agree exactly. Elsewhere each side uses its own
parts, and a small difference per channel is allowed:
  - translucent PNG: the two toolkits premultiply and un-premultiply with their own rounding
    (one level each way);
  - JPEG: the decoders differ by a few levels (IDCT and upsampling), and a picture more than
    twice the window's covering size is shrunk before the blur by each side's own scaler.
    The blur then averages those differences away, so they stay small.

  compare-background-with-linux.py LINUX_DUMP MODE WINE_RUN STATE_DIR WINDOWS_DUMP DATA_DIR PICTURES_DIR
MODE "required": a missing Linux dump program fails the test; "optional": it skips it (status 77).
"""

import os
import subprocess
import sys
import tempfile

linux_dump, mode, wine_run, state, windows_dump, data_dir, pictures_dir = sys.argv[1:8]
SKIP = 77

# (picture, window width, window height, radius, largest difference per channel, largest mean)
CASES = [
    (os.path.join(data_dir, 'backgrounds', 'bars-200x120.png'), 160, 120, 10, 0, 0.0),
    (os.path.join(data_dir, 'backgrounds', 'bars-200x120.png'), 200, 60, 150, 0, 0.0),
    (os.path.join(data_dir, 'backgrounds', 'translucent-160x100.png'), 160, 100, 10, 2, 0.5),
    # The built-in picture (2048 x 1354) at the window's size at 100 % and at 150 %.
    (os.path.join(pictures_dir, 'default_background.jpg'), 641, 402, 150, 4, 1.0),
    (os.path.join(pictures_dir, 'default_background.jpg'), 962, 603, 150, 4, 1.0),
]


def main():
    if not os.access(linux_dump, os.X_OK):
        message = 'the Linux %s is not built (build the default preset first)' % linux_dump
        if mode == 'required':
            sys.exit(message)
        print('skipped: ' + message)
        sys.exit(SKIP)
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for picture, width, height, radius, most, mean_most in CASES:
            name = '%s at %dx%d, radius %d' % (os.path.basename(picture), width, height, radius)
            linux_out = os.path.join(work, 'linux.raw')
            windows_out = os.path.join(work, 'windows.raw')
            size = [str(width), str(height), str(radius)]
            subprocess.run([linux_dump, picture] + size + [linux_out], check=True, timeout=60)
            subprocess.run([wine_run, state, windows_dump, picture] + size + [windows_out],
                           check=True, timeout=60)
            with open(linux_out, 'rb') as f:
                linux = f.read()
            with open(windows_out, 'rb') as f:
                windows = f.read()
            if len(linux) != width * height * 4 or len(windows) != len(linux):
                print('%s: %d bytes from Linux, %d from Windows, %d expected' %
                      (name, len(linux), len(windows), width * height * 4))
                failed = True
                continue
            differences = [abs(a - b) for i, (a, b) in enumerate(zip(linux, windows)) if i % 4 != 3]
            largest = max(differences)
            mean = sum(differences) / len(differences)
            alpha = {windows[i] for i in range(3, len(windows), 4)} | \
                    {linux[i] for i in range(3, len(linux), 4)}
            verdict = 'ok'
            if largest > most or mean > mean_most or alpha != {255}:
                verdict = 'DIFFERS (allowed: largest %d, mean %.2f; both opaque)' % (most, mean_most)
                failed = True
                at = next(i for i, d in enumerate(differences) if d == largest) // 3
                print('  first largest difference at x=%d y=%d' % (at % width, at // width))
            print('%s: largest difference %d, mean %.3f per channel: %s' %
                  (name, largest, mean, verdict))
    sys.exit(1 if failed else 0)


main()
