#!/usr/bin/python3
"""The game's web page in headless Chromium: what the canvas shows against the simulated host's
screens, play with the mouse and touch, the record in the page's storage, the sound in WebAudio,
recordings crossing between the page and the desktop program, and what the page refuses.

    web_test.py CASE --page BUILD/web/page --build BUILD

Each case serves its own copy of the page on 127.0.0.1 and starts its own browser; every wait
is for a condition, with a deadline.
"""

import argparse
import base64
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from game_page import FIRST_KILL, KILL_ROW, THE_MAN, GamePage, Helpers, Screen  # noqa: E402

# What the speaker plays for a kill: the three tones and the click, by their divisors of the
# timer chip's 1193180 Hz, and their lengths in tone-timer ticks of 2048 cycles.
KILL_TONES = [(2386, 66), (3977, 33), (2982, 66), (20933, 16)]
TICK_SECONDS = 2048 / 1193180


# Where the case's programs keep their own things: a home of the case's own, never the home of
# whoever runs the tests (Chromium, its sound server, dconf and the desktop program write there).
HOME_FOLDERS = {'HOME': 'home', 'XDG_CONFIG_HOME': 'config', 'XDG_DATA_HOME': 'data',
                'XDG_CACHE_HOME': 'cache', 'XDG_STATE_HOME': 'state', 'XDG_RUNTIME_DIR': 'runtime'}


class Case:
    def __init__(self, page, build):
        self.page_dir = page
        self.helpers = Helpers(build)
        self.work = tempfile.mkdtemp(prefix='zap-web-case-')
        for variable, folder in HOME_FOLDERS.items():
            path = os.path.join(self.work, folder)
            os.mkdir(path, 0o700)
            os.environ[variable] = path

    def page_copy(self, without=(), extra=()):
        """A folder with the page's files but those named, and the (name, bytes) given."""
        folder = tempfile.mkdtemp(prefix='page-', dir=self.work)
        for name in os.listdir(self.page_dir):
            if name not in without:
                shutil.copy(os.path.join(self.page_dir, name), folder)
        for name, data in extra:
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
        return folder

    def pictures_folder(self):
        """A new folder holding the page's pictures, for the desktop program to run in."""
        folder = tempfile.mkdtemp(dir=self.work)
        for picture in os.listdir(self.page_dir):
            if picture.endswith('.TNT'):
                shutil.copy(os.path.join(self.page_dir, picture), folder)
        return folder

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.helpers.scratch, ignore_errors=True)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def record_bytes(name, kills):
    return name.ljust(16)[:16].encode('latin-1') + bytes([kills & 0xFF, kills >> 8])


TITLE_LINE = 'Shoot Bees with Mouse'


def end_the_title(game):
    """A key once the title shows; back once the canvas shows the game begun, the wave flying
    out, when a press waits in the driver for the first turn."""
    game.await_text(TITLE_LINE)
    game.tab.key(' ', 'Space', ' ', 32)
    game.await_rows(lambda rows: not any(TITLE_LINE in r for r in rows), 'the title to end')


def start_and_kill(game, touch=False):
    """The title ended, then a press where the first wave's last bee lands; the kill follows at
    the game's first turn."""
    end_the_title(game)
    (game.touch_pixel if touch else game.click_pixel)(*FIRST_KILL)
    rows = game.await_rows(lambda r: r[24].startswith(KILL_ROW), 'the kill count')
    return rows


def shoot_the_man_and_sign(game, name, touch=False):
    (game.touch_pixel if touch else game.click_pixel)(*THE_MAN)
    game.await_text('YOU BEAT IT! Enter your name as HIGHEST')
    game.tab.type_text(name)
    game.tab.enter()
    return game.await_text('Want to try again, push {Y}')


def title_on_the_canvas(case):
    title = case.helpers.golden('title')
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        # 4:3 at five by six times the screen, with bars of 50 pixels on either side.
        game = GamePage(browser, case.helpers, 1700, 1200)
        game.open(base)
        devtools.wait_until(lambda: game.screen() == title, 'the title on the canvas')
        expect(game.tab.canvas_box() == [50, 0, 1600, 1200],
               'the canvas is at %s' % game.tab.canvas_box())
        # As shown: the page's controls put away, the picture and the bars read from a screenshot.
        game.tab.evaluate("document.getElementById('bar').hidden = true")
        shown = shot_region(game, 50, 0, 1600, 1200)
        expected = bytearray()
        for y in range(200):
            row = b''.join(bytes([p]) * 5 for p in title.pixels[320 * y:320 * (y + 1)])
            expected += row * 6
        expect(shown == Screen(1600, 1200, expected),
               'the page shows the title unlike the canvas: ' +
               shown.difference(Screen(1600, 1200, expected)))
        for x in (0, 1650):
            bar = shot_region(game, x, 0, 50, 1200)
            expect(bar.pixels == bytes(50 * 1200), 'the bar at %d is not black' % x)


def shot_region(game, x, y, w, h):
    """A part of the page as shown, as colour indexes (every pixel must be an RGBI colour)."""
    path = os.path.join(game.helpers.scratch, 'region.png')
    with open(path, 'wb') as f:
        f.write(game.tab.screenshot(x, y, w, h))
    return game.helpers.png_screen(path)


def full_screen_is_the_pages(case):
    title = case.helpers.golden('title')
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base)
        devtools.wait_until(lambda: game.screen() == title, 'the title on the canvas')
        full = '!!document.fullscreenElement'
        game.tab.key('F11', 'F11', None, 122)
        game.tab.wait_for(full, 'F11 to fill the screen')
        x, y, w, h = game.tab.evaluate(
            "(r => [r.left, r.top, r.width, r.height])"
            "(document.getElementById('fullscreen').getBoundingClientRect())")
        game.tab.click(x + w / 2, y + h / 2)
        game.tab.wait_for('!' + full, 'the button to leave full screen')
        for kind in ('rawKeyDown', 'keyUp'):
            game.tab.send('Input.dispatchKeyEvent', type=kind, key='Enter', code='Enter',
                          windowsVirtualKeyCode=13, modifiers=1)  # with Alt
        game.tab.wait_for(full, 'Alt+Enter to fill the screen')
        # A key the game saw would have ended the title at its next poll, in the next frame.
        game.tab.evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame('
                          '() => requestAnimationFrame(r))))', promise=True)
        expect(game.screen() == title, 'the game took a full-screen key')


def fits_a_phone(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        tab = browser.page()
        for width, height in ((390, 844), (844, 390)):
            tab.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                     deviceScaleFactor=3, mobile=True)
            tab.navigate(base)
            tab.wait_for("document.readyState === 'complete'", 'the page to load')
            box = tab.canvas_box()
            w, h = min(width, height * 4 / 3), min(width * 3 / 4, height)
            expected = [(width - w) / 2, (height - h) / 2, w, h]
            expect(all(abs(a - b) < 0.5 for a, b in zip(box, expected)),
                   '%dx%d: the canvas is at %s, not %s' % (width, height, box, expected))
            bar = tab.evaluate("(r => [r.left, r.top, r.right, r.bottom])"
                               "(document.getElementById('bar').getBoundingClientRect())")
            covers = (bar[0] < box[0] + box[2] and box[0] < bar[2] and
                      bar[1] < box[1] + box[3] and box[1] < bar[3])
            expect(bar[2] <= width and bar[3] <= height and not covers,
                   '%dx%d: the controls at %s lie over the picture' % (width, height, bar))


def kill_and_record_survive_a_reload(case):
    profile = os.path.join(case.work, 'profile')
    name = 'Web Player'
    with devtools.serve(case.page_copy()) as base:
        with devtools.Browser(profile=profile) as browser:
            game = GamePage(browser, case.helpers)
            game.open(base)
            expect(game.stored_record() is None, 'a fresh profile holds a record')
            start_and_kill(game)
            rows = shoot_the_man_and_sign(game, name)
            expect(rows[12] == name.ljust(16) + ' KILLED 1 BEES', 'the record row: %r' % rows[12])
            expect(game.stored_record() == record_bytes(name, 1),
                   'stored: %r' % game.stored_record())
            # Again after a reload: a game that kills nothing meets the record and leaves it.
            game.tab.reload()
            game.tab.wait_for("document.readyState === 'complete'", 'the reload')
            expect(game.stored_record() == record_bytes(name, 1), 'after the reload')
            end_the_title(game)
            game.click_pixel(*THE_MAN)
            game.await_text('You killed  0  Bees')
            rows = game.await_text('Want to try again, push {Y}')
            expect(rows[12] == name.ljust(16) + ' KILLED 1 BEES',
                   'the game-over screen after the reload: %r' % rows[12])
        # And in a browser started again on the same profile.
        with devtools.Browser(profile=profile) as browser:
            game = GamePage(browser, case.helpers)
            game.open(base)
            expect(game.stored_record() == record_bytes(name, 1), 'after a restart')


def touch_shoots(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.tab.send('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=2)
        game.open(base)
        # One touch is one press: two would be no shot at all.
        start_and_kill(game, touch=True)
        shoot_the_man_and_sign(game, 'Thumb', touch=True)


CAPTURE = '''(() => {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode && !window.zapAnalyser) {
      window.zapAnalyser = this.context.createAnalyser();
      window.zapAnalyser.fftSize = 32768;
      connect.call(this, window.zapAnalyser);
    }
    return connect.call(this, target, ...rest);
  };
})();'''

# The analyser's last 0.68 s, taken once it holds a sound followed by 100 ms of quiet.
AWAIT_SOUND = '''new Promise(resolve => {
  const analyser = window.zapAnalyser, samples = new Float32Array(analyser.fftSize);
  let heard = false;
  const look = setInterval(() => {
    analyser.getFloatTimeDomainData(samples);
    const peak = samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    const tail = samples.subarray(samples.length - 4800).reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    heard = heard || peak > 0.1;
    if (!heard || tail > 0.01) return;
    clearInterval(look);
    const bytes = new Uint8Array(samples.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    resolve([analyser.context.sampleRate, btoa(text)]);
  }, 20);
})'''


def shot_tones_reach_webaudio(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser(sound=True) as browser:
        game = GamePage(browser, case.helpers)
        game.tab.on_new_document(CAPTURE)
        game.open(base)
        game.tab.wait_for('!!window.zapAnalyser', 'the page to make its sound')
        game.tab.evaluate('window.zapSound = ' + AWAIT_SOUND)
        end_the_title(game)
        game.click_pixel(*FIRST_KILL)
        # The canvas is read only once the sound is over: reading it takes the page's thread,
        # which also feeds the sound.
        rate, samples = game.tab.evaluate('window.zapSound', promise=True)
        game.await_rows(lambda r: r[24].startswith(KILL_ROW), 'the kill count')
    expect(rate == 48000, 'the audio runs at %s Hz' % rate)
    path = os.path.join(case.work, 'sound.f32')
    with open(path, 'wb') as f:
        f.write(base64.b64decode(samples))
    done = case.helpers.run(case.helpers.web_screens, 'tones', path, '48000', '0.22')
    expect(done.returncode == 0, 'the sound cannot be read: ' + done.stderr)
    # Where an overloaded machine left the audio thread with nothing to play, the sound has a gap
    # but keeps its time: the pieces of one pitch make one tone, and a piece too short to read
    # between them is part of it. A tone that lost an end to a gap cannot be timed whole.
    tones, cut = [], []
    for line in done.stdout.split('\n'):
        if not line:
            continue
        start, end, hertz, broken = line.split()
        start, end, hertz, broken = float(start), float(end), float(hertz), broken == '1'
        last = tones[-1] if tones else None
        if last and start - last[1] < 0.04 and (hertz == 0 or last[2] == 0 or
                                                abs(last[2] - hertz) < 0.002 * hertz):
            tones[-1] = (last[0], end, hertz or last[2])
            cut[-1] = True
        else:
            tones.append((start, end, hertz))
            cut.append(broken)
    expect(len(tones) == len(KILL_TONES), 'the sound holds %d tones: %s' % (len(tones), tones))
    for (start, end, hertz), (divisor, ticks), broken in zip(tones, KILL_TONES, cut):
        pitch = 1193180 / divisor
        expect(abs(hertz - pitch) < 0.002 * pitch, 'a tone of %.2f Hz, not %.2f' % (hertz, pitch))
        # The click is too short to time to the sample under the speaker's filter.
        length = ticks * TICK_SECONDS
        expect(ticks == 16 or end - start < length + 0.0005 and (broken or end - start > length - 0.0005),
               'a tone of %.4f s, not %.4f' % (end - start, length))


def play_a_game_in_the_browser(game, name):
    """A kill, a wander, a shot at the man, a name and the end: the screen the game ended on."""
    start_and_kill(game)
    for i in range(20):
        game.tab.move(*game.client_point(40 + 11 * i, 30 + 7 * i))
    shoot_the_man_and_sign(game, name)
    screen = game.screen()
    expect(game.answer_until_ended('n') == 0, 'the program ended with %s' % game.exit_status())
    return screen


def browser_recording_replays_on_the_desktop(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base)
        live_screen = play_a_game_in_the_browser(game, 'Browser')
        record = game.file_bytes('/play/BEEHIGH.SCR')
        expect(record == record_bytes('Browser', 1), 'the page holds %r' % record)
        expect(game.stored_record() == record, 'the storage holds %r' % game.stored_record())
        expect(game.screen() == live_screen, 'the canvas changed after the end')
        name, recording = game.saved_recording()
    expect(name.endswith('.zaprec'), 'the link saves %r' % name)
    path = os.path.join(case.work, name)
    with open(path, 'wb') as f:
        f.write(recording)
    for round in range(2):
        folder = case.pictures_folder()
        env = dict(os.environ, DISPLAY='', ASAN_OPTIONS='detect_leaks=0')
        done = case.helpers.run(case.helpers.zaphive, '--replay', path, '--headless',
                                '--final-screen', os.path.join(folder, 'final.png'),
                                cwd=folder, env=env)
        expect(done.returncode == 0, 'the replay ended with %d: %s' % (done.returncode, done.stderr))
        expect(done.stdout.startswith('replayed '), 'the replay says %r' % done.stdout)
        with open(os.path.join(folder, 'BEEHIGH.SCR'), 'rb') as f:
            replayed = f.read()
        expect(replayed == record, 'round %d: the replay recorded %r' % (round, replayed))
        final = case.helpers.png_screen(os.path.join(folder, 'final.png'))
        expect(final == live_screen, 'round %d: the last screens differ: %s' %
               (round, final.difference(live_screen)))


class Desktop:
    """The desktop program in a window under a private X server."""

    def __init__(self, helpers, folder, args):
        self.helpers = helpers
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0',
                                      '1280x1024x24', '-nolisten', 'tcp', '-noreset'], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        with os.fdopen(read, 'rb') as r:
            while not number.endswith(b'\n'):
                c = r.read(1)
                if not c:
                    break
                number += c
        expect(number.strip(), 'Xvfb gave no display')
        self.env = dict(os.environ, DISPLAY=':' + number.decode().strip(),
                        SDL_AUDIODRIVER='dummy', ASAN_OPTIONS='detect_leaks=0')
        self.errors = open(os.path.join(folder, 'stderr.txt'), 'w+')
        self.program = subprocess.Popen([helpers.zaphive] + args, cwd=folder, env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.errors)
        found = self.x('timeout', '60', 'xdotool', 'search', '--sync', '--onlyvisible', '--name',
                       '^ZAPHIVE$')
        self.window = found.stdout.split('\n')[0]
        expect(self.window, 'no window: ' + self.stderr())
        self.shot = os.path.join(folder, 'window.png')

    def x(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                              timeout=120)

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read()

    def screen(self):
        done = self.x('import', '-window', self.window, self.shot)
        if done.returncode != 0:
            return None
        out = self.shot + '.pgm'
        if self.helpers.run(self.helpers.web_screens, 'window', self.shot, out).returncode != 0:
            return None
        return Screen.read_pgm(out)

    def await_text(self, text, present=True):
        def found():
            screen = self.screen()
            return screen is not None and any(text in r for r in self.helpers.rows(screen)) == present
        devtools.wait_until(found, repr(text) + (' in' if present else ' gone from') + ' the window',
                            interval=0.05)

    def click_pixel(self, px, py):
        # The default window is 960x720: three window pixels a screen pixel across, 3.6 down.
        self.x('xdotool', 'mousemove', '--window', self.window, str(px * 3 + 1),
               str((py * 36 + 18) // 10), 'click', '1')

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.xvfb.send_signal(signal.SIGTERM)
        self.xvfb.wait()
        self.errors.close()


def desktop_recording_replays_in_the_browser(case):
    folder = case.pictures_folder()
    recording = os.path.join(folder, 'desktop.zaprec')
    desktop = Desktop(case.helpers, folder, ['--record', recording])
    try:
        desktop.x('timeout', '60', os.path.join(case.helpers.build, 'x_probe'), 'firstframe',
                  'ZAPHIVE', '50')
        desktop.await_text(TITLE_LINE)
        desktop.x('xdotool', 'key', 'space')
        desktop.await_text(TITLE_LINE, present=False)
        desktop.click_pixel(*FIRST_KILL)
        desktop.await_text(KILL_ROW)
        desktop.click_pixel(*THE_MAN)
        desktop.await_text('Enter your name as HIGHEST')
        desktop.x('xdotool', 'type', '--delay', '50', 'Desk')
        desktop.x('xdotool', 'key', 'Return')
        desktop.await_text('Want to try again')
        live_screen = desktop.screen()

        def ended():
            if desktop.program.poll() is not None:
                return True
            desktop.x('xdotool', 'key', 'n')
            return False
        devtools.wait_until(ended, 'the desktop program to end', interval=0.2)
        expect(desktop.program.returncode == 0, 'the desktop program ended with %d: %s' %
               (desktop.program.returncode, desktop.stderr()))
    finally:
        desktop.close()
    with open(os.path.join(folder, 'BEEHIGH.SCR'), 'rb') as f:
        record = f.read()
    expect(record == record_bytes('Desk', 1), 'the desktop recorded %r' % record)
    with open(recording, 'rb') as f:
        served = case.page_copy(extra=[('desktop.zaprec', f.read())])
    with devtools.serve(served) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base + '?replay=desktop.zaprec')
        status = game.tab.wait_for('window.zaphive.ended && [window.zaphive.exitStatus]',
                                   'the replay to end')[0]
        expect(status == 0, 'the replay ended with %s' % status)
        expect(game.file_bytes('/replay/BEEHIGH.SCR') == record,
               'the replay recorded %r' % game.file_bytes('/replay/BEEHIGH.SCR'))
        expect(game.stored_record() is None, "the replay touched the player's record")
        shown = game.screen()
        expect(shown == live_screen, 'the last screens differ: ' + shown.difference(live_screen))


def bad_recordings_play_nothing(case):
    header = b'ZAPREC\x1a\n'
    cases = [
        ('text.zaprec', b'hello\n', 'text.zaprec: not a recording'),
        ('version.zaprec', header + b'\x02\x00\x00',
         'version.zaprec: a recording of version 2, which this program cannot play'),
        # A record cut at the end plays up to it, as on the desktop; one that is not the format
        # plays nothing.
        ('kind.zaprec', header + b'\x01\x00\x00\x00\x08\x09', 'kind.zaprec: damaged in record 1'),
        ('header.zaprec', header + b'\x01\x06\x00', 'header.zaprec: damaged in its header'),
        ('missing.zaprec', None, 'missing.zaprec: cannot fetch the recording: 404'),
    ]
    served = case.page_copy(extra=[(name, data) for name, data, _ in cases if data is not None])
    with devtools.serve(served) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        for name, _, problem in cases:
            game.tab.console.clear()
            game.open(base + '?replay=' + name)
            status = game.tab.wait_for('window.zaphive.ended && [window.zaphive.exitStatus]',
                                       'the page to refuse ' + name)[0]
            expect(status == 4, '%s: the program ended with %s' % (name, status))
            message = game.tab.evaluate("document.getElementById('message').hidden ? '' : "
                                        "document.getElementById('message').textContent")
            expect(message.startswith(problem), '%s: the page says %r' % (name, message))
            game.tab.pump()
            expect(('error', 'zaphive: ' + message) in game.tab.console,
                   '%s: the console holds %s' % (name, game.tab.console))
            # Nothing ran: the canvas was never drawn on. Untouched it reads transparent black;
            # every picture the page puts is opaque, a black screen too.
            width, height, rgba = game.tab.canvas()
            expect((width, height) == (320, 200) and rgba == bytes(len(rgba)),
                   '%s: the canvas was drawn on' % name)


def cut_recording_says_where_it_was_cut(case):
    # A header and the first byte of a record: the writer died inside its first write.
    data = b'ZAPREC\x1a\n\x01\x00\x00' + b'\x00'
    with devtools.serve(case.page_copy(extra=[('cut.zaprec', data)])) as base, \
            devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base + '?replay=cut.zaprec')
        status = game.tab.wait_for('window.zaphive.ended && [window.zaphive.exitStatus]',
                                   'the replay to end')[0]
        expect(status == 8, 'the replay ended with %s' % status)
        message = game.tab.evaluate("document.getElementById('message').textContent")
        said = 'cut.zaprec: the recording ended before the game did: it was cut off in record 1'
        expect(message == said, 'the page says %r' % message)
        game.tab.pump()
        expect(('error', 'zaphive: ' + said) in game.tab.console,
               'the console holds %s' % game.tab.console)


def missing_picture_gives_the_fatal_report(case):
    reference = os.path.join(case.work, 'fatal.pgm')
    done = case.helpers.run(case.helpers.web_screens, 'fatal', case.page_dir, 'GUY3.TNT', reference)
    expect(done.returncode == 0 and done.stdout.strip() == '53',
           'the simulated host: %s %s' % (done.stdout, done.stderr))
    expected = Screen.read_pgm(reference)
    with devtools.serve(case.page_copy(without=('GUY3.TNT',))) as base, \
            devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base)
        game.await_text('Hit any key to return to system')
        devtools.wait_until(lambda: game.screen() == expected, 'the fatal report on the canvas')
        game.tab.pump()
        expect(('error', 'zaphive: File not found (error 53): GUY3.TNT') in game.tab.console,
               'the console holds %s' % game.tab.console)
        expect(game.answer_until_ended('x') == 53, 'the program ended with %s' % game.exit_status())
        expect(game.screen() == expected, 'the report left the canvas')


CASES = {
    'TitleOnTheCanvas': title_on_the_canvas,
    'FullScreenIsThePages': full_screen_is_the_pages,
    'FitsAPhone': fits_a_phone,
    'KillAndRecordSurviveAReload': kill_and_record_survive_a_reload,
    'TouchShoots': touch_shoots,
    'ShotTonesReachWebAudio': shot_tones_reach_webaudio,
    'BrowserRecordingReplaysOnTheDesktop': browser_recording_replays_on_the_desktop,
    'DesktopRecordingReplaysInTheBrowser': desktop_recording_replays_in_the_browser,
    'BadRecordingsPlayNothing': bad_recordings_play_nothing,
    'CutRecordingSaysWhereItWasCut': cut_recording_says_where_it_was_cut,
    'MissingPictureGivesTheFatalReport': missing_picture_gives_the_fatal_report,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('case', choices=sorted(CASES))
    parser.add_argument('--page', required=True)
    parser.add_argument('--build', required=True)
    args = parser.parse_args()
    for needed in ('index.html', 'zaphive.js', 'zaphive.wasm'):
        if not os.path.exists(os.path.join(args.page, needed)):
            print('the page is not built: %s is missing' % os.path.join(args.page, needed))
            return 1
    case = Case(args.page, args.build)
    started = time.monotonic()
    try:
        CASES[args.case](case)
    except AssertionError as failure:
        print('FAILED %s: %s' % (args.case, failure))
        return 1
    finally:
        case.close()
    print('passed %s in %.1f s' % (args.case, time.monotonic() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main())
