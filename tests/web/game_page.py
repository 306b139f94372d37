"""The game's page as the browser tests meet it: the canvas read back as colour indexes, its text
rows, the screen's pixels as client coordinates, and the native helpers beside it.
"""

import argparse
import os
import subprocess
import tempfile
import time

import devtools

# The RGBI palette, as the canvas shows it.
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
INDEX_OF = {((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF): i for i, rgb in enumerate(PALETTE)}

# Where the last bee of the first wave lands: a press there during the title kills it at the
# game's first turn. And a place inside the man's box for a shot.
FIRST_KILL = (97, 73)
THE_MAN = (165, 160)
KILL_ROW = 'Number of Bees killed  1'


# Where a case's programs keep their own things: a home of the case's own, never the home of
# whoever runs the tests (Chromium, its sound server, dconf and the desktop program write there).
HOME_FOLDERS = {'HOME': 'home', 'XDG_CONFIG_HOME': 'config', 'XDG_DATA_HOME': 'data',
                'XDG_CACHE_HOME': 'cache', 'XDG_STATE_HOME': 'state', 'XDG_RUNTIME_DIR': 'runtime'}


def take_own_home(work):
    """Points this process and what it starts at a home of its own in the folder work."""
    for variable, folder in HOME_FOLDERS.items():
        path = os.path.join(work, folder)
        os.mkdir(path, 0o700)
        os.environ[variable] = path


class Screen:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, bytes(pixels)

    def __eq__(self, other):
        return (self.width, self.height, self.pixels) == (other.width, other.height, other.pixels)

    def difference(self, other):
        """Where two screens differ, for a failure's message; '' when equal."""
        if (self.width, self.height) != (other.width, other.height):
            return 'sizes %dx%d and %dx%d' % (self.width, self.height, other.width, other.height)
        diffs = [i for i in range(len(self.pixels)) if self.pixels[i] != other.pixels[i]]
        if not diffs:
            return ''
        first = diffs[0]
        return '%d pixels differ, the first at %d,%d (%d, not %d)' % (
            len(diffs), first % self.width, first // self.width, self.pixels[first],
            other.pixels[first])

    def write_pgm(self, path):
        with open(path, 'wb') as f:
            f.write(b'P5\n%d %d\n15\n' % (self.width, self.height) + self.pixels)

    @staticmethod
    def read_pgm(path):
        with open(path, 'rb') as f:
            data = f.read()
        fields = data.split(maxsplit=4)
        width, height = int(fields[1]), int(fields[2])
        return Screen(width, height, fields[4][:width * height])


def indexes(width, height, rgba):
    """RGBA pixels as colour indexes; every pixel must be one of the sixteen colours."""
    out = bytearray(width * height)
    for i in range(width * height):
        rgb = (rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2])
        if rgb not in INDEX_OF:
            raise AssertionError('pixel %d,%d is %02X%02X%02X, no colour of the palette' %
                                 ((i % width, i // width) + rgb))
        out[i] = INDEX_OF[rgb]
    return Screen(width, height, out)


class Helpers:
    """The native side: web_screens and the desktop program of the native build."""

    def __init__(self, build):
        self.build = build
        self.web_screens = os.path.join(build, 'web_screens')
        self.zaphive = os.path.join(build, 'zaphive')
        self.scratch = tempfile.mkdtemp(prefix='zap-web-')

    def run(self, *args, cwd=None, env=None, timeout=120):
        return subprocess.run(list(args), cwd=cwd, env=env, capture_output=True, encoding='latin-1',
                              timeout=timeout)

    def golden(self, name):
        out = os.path.join(self.scratch, name + '.pgm')
        source = os.path.join(os.path.dirname(__file__), '..', 'game', 'golden', name + '.png')
        done = self.run(self.web_screens, 'png', source, out)
        assert done.returncode == 0, done.stderr
        return Screen.read_pgm(out)

    def png_screen(self, path):
        out = path + '.pgm'
        done = self.run(self.web_screens, 'png', path, out)
        assert done.returncode == 0, done.stderr
        return Screen.read_pgm(out)

    def rows(self, screen):
        """The screen's 25 text rows."""
        path = os.path.join(self.scratch, 'rows.pgm')
        screen.write_pgm(path)
        done = self.run(self.web_screens, 'text', path)
        assert done.returncode == 0, done.stderr
        return done.stdout.split('\n')[:25]


class GamePage:
    """The page in one browser tab, with its viewport set to the given size."""

    def __init__(self, browser, helpers, width=960, height=720):
        self.tab = browser.page()
        self.helpers = helpers
        self.tab.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                      deviceScaleFactor=1, mobile=False)

    def open(self, url):
        self.tab.navigate(url)
        self.tab.wait_for("document.readyState === 'complete'", 'the page to load')

    def screen(self):
        return indexes(*self.tab.canvas())

    def rows(self):
        return self.helpers.rows(self.screen())

    def await_rows(self, test, what, timeout=devtools.PATIENT):
        """Reads the canvas's text until test(rows) holds; the rows then."""
        last = []

        def check():
            last[:] = self.rows()
            return test(last)
        try:
            devtools.wait_until(check, what, timeout, interval=0.02)
        except devtools.Timeout:
            raise devtools.Timeout('gave up waiting for %s; the screen shows:\n%s' %
                                   (what, '\n'.join(last)))
        return list(last)

    def await_text(self, text, timeout=devtools.PATIENT):
        return self.await_rows(lambda rows: any(text in r for r in rows), repr(text), timeout)

    def client_point(self, px, py):
        """A client point inside pixel (px, py) of the 320x200 screen: in driver unit 2px+1, py."""
        x, y, w, h = self.tab.canvas_box()
        return int(x + (2 * px + 1 + 0.5) * w / 640), int(y + (py + 0.5) * h / 200)

    def click_pixel(self, px, py):
        self.tab.click(*self.client_point(px, py))

    def touch_pixel(self, px, py):
        self.tab.touch(*self.client_point(px, py))

    def exit_status(self):
        return self.tab.evaluate('window.zaphive && window.zaphive.exitStatus')

    def answer_until_ended(self, key, timeout=devtools.PATIENT):
        """Presses the key until the program has ended (the game drops keys typed too early);
        the exit status."""
        def ended():
            if self.tab.evaluate('window.zaphive.ended'):
                return True
            self.tab.key(key, 'Key' + key.upper(), key, ord(key.upper()))
            return False
        devtools.wait_until(ended, 'the program to end', timeout, interval=0.1)
        return self.exit_status()

    def stored_record(self):
        """The record kept in the page's storage, as bytes; None when there is none."""
        value = self.tab.evaluate('''new Promise((resolve, reject) => {
            const open = indexedDB.open('zaphive', 1);
            open.onupgradeneeded = () => open.result.createObjectStore('files');
            open.onsuccess = () => {
              const get = open.result.transaction('files').objectStore('files').get('BEEHIGH.SCR');
              get.onsuccess = () => { open.result.close();
                resolve(get.result ? Array.from(get.result) : null); };
              get.onerror = () => reject(get.error);
            };
            open.onerror = () => reject(open.error);
        })''', promise=True)
        return None if value is None else bytes(value)

    def file_bytes(self, path):
        value = self.tab.evaluate(
            'FS.analyzePath(%r).exists ? Array.from(FS.readFile(%r)) : null' % (path, path))
        return None if value is None else bytes(value)

    def saved_recording(self):
        """What the page's link saves: clicked, and the file it offers read back."""
        value = self.tab.evaluate('''(async () => {
            const link = document.getElementById('save');
            link.addEventListener('click', e => e.preventDefault(), {once: true});
            link.click();
            const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
            return [link.download, Array.from(bytes)];
        })()''', promise=True)
        return value[0], bytes(value[1])


def run_case_from_command_line(cases, make_case):
    """Runs the case the command line names, as `PROGRAM CASE --page PAGE --build BUILD`, with
    the case object make_case(page, build) gives; returns the program's exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument('case', choices=sorted(cases))
    parser.add_argument('--page', required=True)
    parser.add_argument('--build', required=True)
    args = parser.parse_args()
    for needed in ('index.html', 'zaphive.js', 'zaphive.wasm'):
        if not os.path.exists(os.path.join(args.page, needed)):
            print('the page is not built: %s is missing' % os.path.join(args.page, needed))
            return 1
    case = make_case(args.page, args.build)
    started = time.monotonic()
    try:
        cases[args.case](case)
    except AssertionError as failure:
        print('FAILED %s: %s' % (args.case, failure))
        return 1
    finally:
        case.close()
    print('passed %s in %.1f s' % (args.case, time.monotonic() - started))
    return 0
