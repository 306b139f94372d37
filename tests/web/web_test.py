#!/usr/bin/python3
"""The game's web page in headless Chromium: what the canvas shows against the simulated host's
screens, play with the mouse and touch, the record in the page's storage, the sound in WebAudio,
recordings crossing between the page and the desktop program, and what the page refuses.

    web_test.py CASE --page BUILD/web/page --build BUILD

Each case serves its own copy of the page on 127.0.0.1 and starts its own browser; every wait
is for a condition, with a deadline.
"""

import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from game_page import (FIRST_KILL, KILL_ROW, THE_MAN, GamePage, Helpers, Screen,  # noqa: E402
                       take_own_home, run_case_from_command_line)
from recording_reader import read_recording  # noqa: E402

# What the speaker plays for a kill: the three tones and the click, by their divisors of the
# timer chip's 1193180 Hz, and their lengths in tone-timer ticks of 2048 cycles.
KILL_TONES = [(2386, 66), (3977, 33), (2982, 66), (20933, 16)]
TICK_SECONDS = 2048 / 1193180


class Case:
    def __init__(self, page, build):
        self.page_dir = page
        self.helpers = Helpers(build)
        self.work = tempfile.mkdtemp(prefix='zap-web-case-')
        take_own_home(self.work)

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
        start_by_touch_and_kill(game)
        shoot_the_man_and_sign(game, 'Thumb', touch=True)


ASKED_POINTER, ASKED_KEY_DOWN, ASKED_KEYSTROKE = 1, 2, 3


def await_asked(game, asked, what):
    game.tab.wait_for('window.zaphive.asked === %d' % asked, what)


def start_by_touch_and_kill(game):
    """A tap ends the title (a key going down, nothing else); a tap where the first wave's last
    bee lands, while the wave flies in, kills it at the game's first turn."""
    game.await_text('Shoot Bees with Mouse')
    await_asked(game, ASKED_KEY_DOWN, 'the title to wait for a key')
    game.touch_pixel(*THE_MAN)
    # The game reads the mouse again once the play screen is up and the wave flies in.
    await_asked(game, ASKED_POINTER, 'the tap to end the title')
    game.touch_pixel(*FIRST_KILL)
    return game.await_rows(lambda r: r[24].startswith(KILL_ROW), 'the kill count')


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
        ('version.zaprec', header + b'\x03\x00\x00',
         'version.zaprec: a recording of version 3, which this program cannot play'),
        # Polls no live host makes: 2^24 of them before one clock step.
        ('bomb.zaprec', header + b'\x01\x00\x00' + b'\x80\x80\x80\x08\x01' * 200,
         'bomb.zaprec: damaged in record 1'),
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


def replay_ends_so(case, name, data, status, said):
    """The page replays the recording to its end: this status, and this message on the page and
    in the console."""
    with devtools.serve(case.page_copy(extra=[(name, data)])) as base, \
            devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base + '?replay=' + name)
        ended = game.tab.wait_for('window.zaphive.ended && [window.zaphive.exitStatus]',
                                  'the replay to end')[0]
        expect(ended == status, 'the replay ended with %s' % ended)
        message = game.tab.evaluate("document.getElementById('message').textContent")
        expect(message == said, 'the page says %r' % message)
        game.tab.pump()
        expect(('error', 'zaphive: ' + said) in game.tab.console,
               'the console holds %s' % game.tab.console)


def cut_recording_says_where_it_was_cut(case):
    # A header and the first byte of a record: the writer died inside its first write.
    said = 'cut.zaprec: the recording ended before the game did: it was cut off in record 1'
    replay_ends_so(case, 'cut.zaprec', b'ZAPREC\x1a\n\x01\x00\x00' + b'\x00', 8, said)


def diverged_recording_ends_with_its_own_status(case):
    # A recorded tone tick on the title, where the game's speaker timer is stopped.
    data = b'ZAPREC\x1a\n\x01\x00\x00' + b'\x00\x0c\x01\x07'
    replay_ends_so(case, 'diverged.zaprec', data, 10,
                   'diverged.zaprec: the game did not follow the recording (1 times)')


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


# The phone the touch cases play on: upright, its keyboard taking the lower half when up.
PHONE = (390, 844)


def phone_game(browser, helpers, width=PHONE[0], height=PHONE[1]):
    game = GamePage(browser, helpers)
    game.tab.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=3, mobile=True)
    game.tab.send('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    return game


def element_box(tab, selector):
    return tab.evaluate("(r => [r.left, r.top, r.width, r.height])"
                        "(document.querySelector(%r).getBoundingClientRect())" % selector)


def tap_element(game, selector):
    x, y, w, h = element_box(game.tab, selector)
    game.tab.touch(x + w / 2, y + h / 2)


def await_keys(game, what):
    """The page's text field and keys, once the game reads keystrokes."""
    await_asked(game, ASKED_KEYSTROKE, what)
    game.tab.wait_for("getComputedStyle(document.getElementById('keys')).visibility === 'visible'",
                      'the keys to show for ' + what)


def answer_by_button(game, label, gone):
    """Taps the key labelled so once the game reads keystrokes, again only if gone(rows) has not
    come true after a while (a key typed as the game empties its buffer is lost)."""
    def answered():
        await_keys(game, 'the answer ' + label)
        tap_element(game, '#keys button[aria-label="%s"], #keys button:not([aria-label])'
                          '[data-key="%d"]' % (label, ord(label[0])))
        try:
            devtools.wait_until(lambda: gone(), 'the answer to be taken', timeout=5)
            return True
        except devtools.Timeout:
            return False
    devtools.wait_until(answered, 'the game to take ' + label)


def whole_game_by_touch(case):
    profile = os.path.join(case.work, 'profile')
    with devtools.serve(case.page_copy()) as base:
        with devtools.Browser(profile=profile) as browser:
            game = phone_game(browser, case.helpers)
            game.open(base)
            start_by_touch_and_kill(game)
            game.touch_pixel(*THE_MAN)
            game.await_text('YOU BEAT IT! Enter your name as HIGHEST')
            await_keys(game, 'the name')
            # A tap on the picture gives the field the focus, which raises a phone's keyboard;
            # the keyboard types through the field's input events.
            game.touch_pixel(160, 100)
            game.tab.wait_for("document.activeElement === document.getElementById('field')",
                              'the text field to take the focus')
            game.tab.send('Input.insertText', text='Thumbé')
            game.tab.send('Input.insertText', text='x')
            game.await_text('Thumb\x82x')
            tap_element(game, '#keys button[aria-label="Backspace"]')
            rows = game.await_rows(lambda r: any('Thumb\x82' in row and 'Thumb\x82x' not in row
                                                 for row in r), 'the Backspace key')
            tap_element(game, '#keys button[aria-label="Enter"]')
            rows = game.await_text('Want to try again, push {Y}')
            name = 'Thumb\x82'
            expect(rows[12] == name.ljust(16) + ' KILLED 1 BEES', 'the record row: %r' % rows[12])
            expect(game.stored_record() == record_bytes(name, 1),
                   'stored: %r' % game.stored_record())
            # Y plays again; a death with no kill, and N ends the program.
            answer_by_button(game, 'Y', lambda: not any('Want to try again' in r
                                                        for r in game.rows()))
            await_asked(game, ASKED_POINTER, 'the new game')
            game.touch_pixel(*THE_MAN)
            game.await_text('Want to try again, push {Y}')
            answer_by_button(game, 'N', lambda: game.tab.evaluate('window.zaphive.ended'))
            expect(game.exit_status() == 0, 'the program ended with %s' % game.exit_status())
            last_screen = game.screen()
            _, recording = game.saved_recording()
            # The record is the browser's after a reload.
            game.tab.reload()
            game.tab.wait_for("document.readyState === 'complete'", 'the reload')
            game.await_text('Shoot Bees with Mouse')
            expect(game.stored_record() == record_bytes(name, 1),
                   'after the reload: %r' % game.stored_record())
    replay_on_the_desktop(case, recording, record_bytes(name, 1), last_screen)


def replay_on_the_desktop(case, recording, record, last_screen):
    path = os.path.join(case.work, 'touch.zaprec')
    with open(path, 'wb') as f:
        f.write(recording)
    folder = case.pictures_folder()
    env = dict(os.environ, DISPLAY='', ASAN_OPTIONS='detect_leaks=0')
    done = case.helpers.run(case.helpers.zaphive, '--replay', path, '--headless',
                            '--final-screen', os.path.join(folder, 'final.png'), cwd=folder, env=env)
    expect(done.returncode == 0, 'the replay ended with %d: %s' % (done.returncode, done.stderr))
    with open(os.path.join(folder, 'BEEHIGH.SCR'), 'rb') as f:
        replayed = f.read()
    expect(replayed == record, 'the replay recorded %r' % replayed)
    final = case.helpers.png_screen(os.path.join(folder, 'final.png'))
    expect(final == last_screen, 'the last screens differ: ' + final.difference(last_screen))


def recording_of(game):
    """What the page recorded so far, flushed to its last poll."""
    return bytes(game.tab.evaluate(
        "Module._zap_flush_recording(), Array.from(FS.readFile('/zaphive.zaprec'))"))


def target_id(tab):
    return tab.send('Target.getTargetInfo')['targetInfo']['targetId']


def new_tab(browser):
    """Another tab of the browser, connected; its target's id and the tab."""
    request = urllib.request.Request('http://127.0.0.1:%d/json/new?about:blank' % browser.port,
                                     method='PUT')
    with urllib.request.urlopen(request) as r:
        target = json.load(r)
    return target['id'], devtools.Page(target['webSocketDebuggerUrl'])


def activate(browser, ident):
    """Brings the tab to the front, as a player choosing it does; the one before goes hidden."""
    with urllib.request.urlopen('http://127.0.0.1:%d/json/activate/%s' % (browser.port, ident)) as r:
        r.read()


def press_pause_key(tab):
    tab.key('Pause', 'Pause', None, 19)


def stands_still(game, seconds, screen, recording):
    """Watches the page for that long: the picture and the recording must not change."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        expect(game.screen() == screen, 'the picture changed while paused')
        time.sleep(0.2)
    expect(recording_of(game) == recording, 'the recording grew while paused')


def pause_when_the_tab_is_hidden(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base)
        own = target_id(game.tab)
        start_and_kill(game)
        expect(not game.tab.evaluate('document.hidden'), 'the game tab starts hidden')
        other, _ = new_tab(browser)
        activate(browser, other)
        game.tab.wait_for('document.hidden && window.zaphive.paused', 'the hidden tab to pause')
        alpha = game.tab.evaluate("(c => c.hidden ? -1 : c.getContext('2d')"
                                  ".getImageData(1, 1, 1, 1).data[3])"
                                  "(document.getElementById('overlay'))")
        expect(alpha in (159, 160), 'the picture is not dimmed: the veil is %s' % alpha)
        before, screen = recording_of(game), game.screen()
        stands_still(game, 3, screen, before)
        activate(browser, own)
        game.tab.wait_for('!document.hidden && !window.zaphive.paused', 'the shown tab to go on')
        devtools.wait_until(lambda: game.screen() != screen, 'the game to go on')
        # The clock went on from the step it stopped in: the seconds paused are not in it.
        records, paused_at = read_recording(recording_of(game)), len(read_recording(before))
        expect(len(records) > paused_at, 'nothing recorded after the pause')
        # (Three seconds are 54 steps; a busy machine may be a few steps late to pause.)
        moved = records[paused_at][0] - records[paused_at - 1][0]
        expect(moved <= 5, 'the clock moved %d steps over the pause' % moved)
        rows = game.rows()
        expect(rows[24].startswith(KILL_ROW) and not any('try again' in r for r in rows),
               'the man did not live through the pause:\n' + '\n'.join(rows))
        # The player's pause stays when the tab comes back; the Pause key ends it.
        x, y, w, h = element_box(game.tab, '#pause')
        game.tab.click(x + w / 2, y + h / 2)
        game.tab.wait_for('window.zaphive.paused', 'the button to pause')
        activate(browser, other)
        game.tab.wait_for('document.hidden', 'the tab to hide')
        activate(browser, own)
        game.tab.wait_for('!document.hidden', 'the tab to show')
        expect(game.tab.evaluate('window.zaphive.paused'), "showing the tab ended the player's pause")
        press_pause_key(game.tab)
        game.tab.wait_for('!window.zaphive.paused', 'the Pause key to resume')
        press_pause_key(game.tab)
        game.tab.wait_for('window.zaphive.paused', 'the Pause key to pause')
        stands_still(game, 1, game.screen(), recording_of(game))
        press_pause_key(game.tab)
        game.tab.wait_for('!window.zaphive.paused', 'the Pause key to resume')


# The page's controls, by the selector of each; and the viewports they must fit beside the
# picture in: a desktop, a 4:3 window, a phone upright and sideways, and upright with its
# keyboard up.
BAR_CONTROLS = ['#pause', '#fullscreen', '#save']
VIEWPORTS = [(1280, 800, False), (960, 720, False), (390, 844, True), (844, 390, True),
             (390, 400, True)]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def controls_clear_of_the_picture(case, browser, base):
    tab = browser.page()
    for width, height, mobile in VIEWPORTS:
        tab.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                 deviceScaleFactor=2 if mobile else 1, mobile=mobile)
        tab.navigate(base)
        tab.wait_for("document.readyState === 'complete'", 'the page to load')
        # With the keys shown, as where the game reads keystrokes.
        tab.evaluate("document.getElementById('keys').dataset.asked = 'keystroke'")
        picture = tab.canvas_box()
        expect(picture[2] > 0.6 * min(width, height * 4 / 3),
               '%dx%d: the picture is only %s' % (width, height, picture))
        for selector in BAR_CONTROLS + ['#field'] + ['#keys button:nth-of-type(%d)' % i
                                                    for i in range(1, 5)]:
            box = element_box(tab, selector)
            inside = box[0] >= 0 and box[1] >= 0 and box[0] + box[2] <= width and \
                box[1] + box[3] <= height
            expect(inside and box[2] > 0 and not overlaps(box, picture),
                   '%dx%d: %s at %s, the picture at %s' % (width, height, selector, box, picture))


def press_control(tab, selector, way):
    x, y, w, h = element_box(tab, selector)
    x, y = x + w / 2, y + h / 2
    if way == 'touch':
        tab.touch(x, y)
        return
    for kind, buttons in (('mouseMoved', 0), ('mousePressed', 1), ('mouseReleased', 0)):
        tab.send('Input.dispatchMouseEvent', type=kind, x=x, y=y,
                 button='left' if kind != 'mouseMoved' else 'none', buttons=buttons,
                 clickCount=1, pointerType=way)


def page_controls_reach_nothing(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        controls_clear_of_the_picture(case, browser, base)
        game = phone_game(browser, case.helpers, 844, 390)
        game.tab.send('Browser.setDownloadBehavior', behavior='deny')
        game.open(base)
        game.await_text('Shoot Bees with Mouse')
        await_asked(game, ASKED_KEY_DOWN, 'the title')
        game.tab.key(' ', 'Space', ' ', 32)
        await_asked(game, ASKED_POINTER, 'the key to end the title')
        taken = len(read_recording(recording_of(game)))
        # In play, where a press would be a shot: each control pressed by a finger, a mouse and a
        # pen, each toggle twice, to leave it as it was.
        state = {'#pause': 'window.zaphive.paused', '#fullscreen': '!!document.fullscreenElement',
                 '#save': "document.getElementById('save').href.startsWith('blob:')"}
        for selector in BAR_CONTROLS:
            for way in ('touch', 'mouse', 'pen'):
                for on in ((True, False) if selector != '#save' else (True,)):
                    press_control(game.tab, selector, way)
                    game.tab.wait_for('%s === %s' % (state[selector], 'true' if on else 'false'),
                                      '%s pressed by %s to act' % (selector, way))
        events = [e for _, record in read_recording(recording_of(game))[taken:] for e in record]
        expect(events == [], 'the game took presses on the controls: %s' % events)
        # The keys beside the picture are keys, and only keys.
        game.touch_pixel(*THE_MAN)
        game.await_text('Want to try again, push {Y}')
        await_keys(game, 'the question')
        taken = len(read_recording(recording_of(game)))
        tap_element(game, '#keys button[aria-label="Backspace"]')
        devtools.wait_until(lambda: len(read_recording(recording_of(game))) > taken, 'the key')
        events = [e for _, record in read_recording(recording_of(game))[taken:] for e in record]
        expect(events == [('key down', ()), ('key', (8, 0))],
               'the Backspace key gave %s' % events)


def play_to_a_record(game, name):
    start_and_kill(game)
    shoot_the_man_and_sign(game, name)


def two_tabs_keep_the_better_record(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        # B opens first and sees no record; A then stores one, and B's equal one must not
        # replace it: a tie keeps the stored record.
        b = GamePage(browser, case.helpers)
        b.open(base)
        b.await_text('Shoot Bees with Mouse')
        b_id = target_id(b.tab)
        a_id, a_tab = new_tab(browser)
        a = GamePage.__new__(GamePage)
        a.tab, a.helpers = a_tab, case.helpers
        a.tab.send('Emulation.setDeviceMetricsOverride', width=960, height=720,
                   deviceScaleFactor=1, mobile=False)
        activate(browser, a_id)
        a.open(base)
        play_to_a_record(a, 'Alpha')
        expect(a.stored_record() == record_bytes('Alpha', 1), 'A stored %r' % a.stored_record())
        activate(browser, b_id)
        b.tab.wait_for('!document.hidden && !window.zaphive.paused', 'B to go on')
        play_to_a_record(b, 'Beta')
        expect(b.stored_record() == record_bytes('Alpha', 1),
               'the tie replaced the stored record: %r' % b.stored_record())
        # The rule itself: more kills replace the stored record, fewer never do.
        keep = "Module.zapKeepRecord(new Uint8Array(%s))"
        expect(b.tab.evaluate(keep % list(record_bytes('Gamma', 3)), promise=True) is True,
               'three kills did not replace one')
        expect(b.tab.evaluate(keep % list(record_bytes('Delta', 2)), promise=True) is False,
               'two kills replaced three')
        expect(a.stored_record() == record_bytes('Gamma', 3), 'kept %r' % a.stored_record())


def fetch_status(tab, url):
    """What the page gets fetching url: the status, or 'failed' when nothing answers."""
    return tab.evaluate("fetch(%r, {cache: 'no-store'}).then(r => r.status, () => 'failed')" % url,
                        promise=True)


def plays_offline_after_a_first_visit(case):
    profile = os.path.join(case.work, 'profile')
    folder = case.page_copy()
    os.mkdir(os.path.join(folder, 'api'))
    with open(os.path.join(folder, 'api', 'scores'), 'w') as f:
        f.write('[]')
    with devtools.Browser(profile=profile) as browser:
        game = GamePage(browser, case.helpers)
        with devtools.serve(folder) as base:
            game.open(base)
            game.await_text('Shoot Bees with Mouse')
            devtools.wait_until(lambda: game.tab.evaluate(
                'navigator.serviceWorker.ready.then(r => r.active && r.active.state)',
                promise=True) == 'activated', 'the offline copy to be kept')
            manifest = game.tab.send('Page.getAppManifest')
            expect(not manifest.get('errors'), 'the manifest: %s' % manifest.get('errors'))
            parsed = json.loads(manifest['data'])
            sizes = sorted(icon['sizes'] for icon in parsed['icons'])
            expect(sizes == ['192x192', '512x512'] and parsed['display'] == 'fullscreen',
                   'the manifest says %s' % parsed)
            # Loaded again, the worker answers; the server's /api/ still goes to the server.
            game.open(base)
            game.tab.wait_for('!!navigator.serviceWorker.controller', 'the worker to serve')
            expect(fetch_status(game.tab, 'api/scores') == 200, 'no /api/ with the server up')
        # The server is gone: the page loads and plays from the offline copy alone.
        game.open(base)
        game.tab.wait_for('!!navigator.serviceWorker.controller', 'the worker to serve')
        start_and_kill(game)
        expect(fetch_status(game.tab, 'api/scores') == 'failed', '/api/ came from the cache')
        for icon, size in (('icon-192.png', 192), ('icon-512.png', 512)):
            shape = game.tab.evaluate(
                "fetch(%r).then(r => r.blob()).then(createImageBitmap)"
                ".then(b => [b.width, b.height])" % icon, promise=True)
            expect(shape == [size, size], '%s is %s' % (icon, shape))


# A gamepad the page finds through a scripted navigator.getGamepads, in the standard mapping; the
# page is told of it by the event a real pad brings.
SCRIPTED_PAD = """(() => {
  window.zapTestPad = {id: 'scripted pad', index: 0, connected: true, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.zapPadReads = 0;
  navigator.getGamepads = () => { ++window.zapPadReads; return [window.zapTestPad, null]; };
  window.zapPlugPad = () => {
    const e = new Event('gamepadconnected');
    e.gamepad = window.zapTestPad;
    window.dispatchEvent(e);
  };
})();"""
PAD_A, PAD_B, PAD_START, PAD_RIGHT_TRIGGER = 0, 1, 9, 7


def unzigzag(v):
    return (v >> 1) ^ -(v & 1)


def aimed_at(game):
    """Where the game's pointer was last placed, in driver units, and every event so far."""
    x = y = 0
    placed = False
    events = [e for _, record in read_recording(recording_of(game)) for e in record]
    for name, details in events:
        if name == 'pointer':
            x, y, placed = x + unzigzag(details[0]), y + unzigzag(details[1]), True
    return ((x, y) if placed else None), events


def set_stick(game, x, y):
    game.tab.evaluate('window.zapTestPad.axes[0] = %f, window.zapTestPad.axes[1] = %f' % (x, y))


def steer_pad_to(game, px, py):
    """Pushes the stick until the game's pointer is at screen pixel (px, py), give or take a
    pixel, slower the nearer it gets; then lets go."""
    target = (2 * px + 1, py)

    def there():
        place, _ = aimed_at(game)
        if place is None:
            set_stick(game, 0.3, 0.3)
            return False
        dx, dy = target[0] - place[0], target[1] - place[1]
        if abs(dx) <= 2 and abs(dy) <= 1:
            return True
        distance = (dx * dx + dy * dy) ** 0.5
        # The deflection that would cross the distance in about half a second.
        speed = min(1.0, distance / 640 / 0.5)
        deflection = 0.22 + 0.78 * speed ** 0.5
        set_stick(game, deflection * dx / distance, deflection * dy / distance)
        return False
    try:
        devtools.wait_until(there, 'the stick to aim at %d,%d' % (px, py), interval=0.02)
    finally:
        set_stick(game, 0, 0)


def press_pad(game, button, shows):
    """Holds the button until the game took what it made of it (shows(events) holds), then lets
    it go."""
    hold = 'window.zapTestPad.buttons[%d] = {pressed: %s, touched: %s, value: %d}'
    game.tab.evaluate(hold % (button, 'true', 'true', 1))
    try:
        devtools.wait_until(lambda: shows(aimed_at(game)[1]), 'pad button %d to be taken' % button)
    finally:
        game.tab.evaluate(hold % (button, 'false', 'false', 0))


def count(events, name):
    return sum(1 for e in events if e[0] == name)


def pad_answers_the_title(game, base):
    """On the title: aim where the first wave's last bee lands and fire (the press waits for the
    first turn), and A answers the title as a key going down, leaving nothing typed. False when
    the title was over before A."""
    game.open(base)
    game.await_text('Shoot Bees with Mouse')
    await_asked(game, ASKED_KEY_DOWN, 'the title')
    expect(game.tab.evaluate('window.zapPadReads') == 0, 'the page read a pad it was not given')
    game.tab.evaluate('window.zapPlugPad()')
    steer_pad_to(game, *FIRST_KILL)
    downs = count(aimed_at(game)[1], 'left down')
    press_pad(game, PAD_RIGHT_TRIGGER, lambda e: count(e, 'left down') > downs)
    if game.tab.evaluate('window.zaphive.asked') != ASKED_KEY_DOWN:
        return False
    press_pad(game, PAD_A, lambda e: count(e, 'key down') > 0)
    expect(count(aimed_at(game)[1], 'key') == 0, 'A typed a key at the title')
    return True


def virtual_gamepad_aims_and_shoots(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.tab.on_new_document(SCRIPTED_PAD)
        # The title waits 12 s: a machine too busy to aim in that time tries again.
        devtools.wait_until(lambda: pad_answers_the_title(game, base), 'the pad to answer the title',
                            interval=0)
        game.await_rows(lambda r: r[24].startswith(KILL_ROW), 'the kill count')
        # At the man, and the game ends; A types Y, Start is Enter, B ends the program.
        steer_pad_to(game, *THE_MAN)
        downs = count(aimed_at(game)[1], 'left down')
        press_pad(game, PAD_RIGHT_TRIGGER, lambda e: count(e, 'left down') > downs)
        game.await_text('YOU BEAT IT! Enter your name as HIGHEST')
        await_asked(game, ASKED_KEYSTROKE, 'the name')
        press_pad(game, PAD_A, lambda e: ('key', (ord('Y'), 0)) in e)
        press_pad(game, PAD_START, lambda e: ('key', (13, 0)) in e)
        game.await_text('Want to try again, push {Y}')
        expect(game.stored_record() == record_bytes('Y', 1), 'stored %r' % game.stored_record())

        def ended():
            if game.tab.evaluate('window.zaphive.ended'):
                return True
            await_asked(game, ASKED_KEYSTROKE, 'the question')
            press_pad(game, PAD_B, lambda e: ('key', (ord('N'), 0)) in e)
            return False
        devtools.wait_until(ended, 'B to end the program', interval=0.2)
        expect(game.exit_status() == 0, 'the program ended with %s' % game.exit_status())


def a_replay_pauses(case):
    with devtools.serve(case.page_copy()) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base)
        live_screen = play_a_game_in_the_browser(game, 'Paused')
        _, recording = game.saved_recording()
    served = case.page_copy(extra=[('game.zaprec', recording)])
    with devtools.serve(served) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base + '?replay=game.zaprec')
        game.await_rows(lambda r: r[24].startswith(KILL_ROW), 'the replayed kill')
        press_pause_key(game.tab)
        game.tab.wait_for('window.zaphive.paused', 'the Pause key to pause the replay')
        screen = game.screen()
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            expect(game.screen() == screen, 'the replay went on while paused')
            time.sleep(0.2)
        press_pause_key(game.tab)
        status = game.tab.wait_for('window.zaphive.ended && [window.zaphive.exitStatus]',
                                   'the replay to end')[0]
        expect(status == 0, 'the replay ended with %s' % status)
        shown = game.screen()
        expect(shown == live_screen, 'the last screens differ: ' + shown.difference(live_screen))
        expect(game.file_bytes('/replay/BEEHIGH.SCR') == record_bytes('Paused', 1),
               'the replay recorded %r' % game.file_bytes('/replay/BEEHIGH.SCR'))


CASES = {
    'TitleOnTheCanvas': title_on_the_canvas,
    'FullScreenIsThePages': full_screen_is_the_pages,
    'FitsAPhone': fits_a_phone,
    'KillAndRecordSurviveAReload': kill_and_record_survive_a_reload,
    'TouchShoots': touch_shoots,
    'ShotTonesReachWebAudio': shot_tones_reach_webaudio,
    'BrowserRecordingReplaysOnTheDesktop': browser_recording_replays_on_the_desktop,
    'DesktopRecordingReplaysInTheBrowser': desktop_recording_replays_in_the_browser,
    'DivergedRecordingEndsWithItsOwnStatus': diverged_recording_ends_with_its_own_status,
    'BadRecordingsPlayNothing': bad_recordings_play_nothing,
    'CutRecordingSaysWhereItWasCut': cut_recording_says_where_it_was_cut,
    'MissingPictureGivesTheFatalReport': missing_picture_gives_the_fatal_report,
    'WholeGameByTouch': whole_game_by_touch,
    'PauseWhenTheTabIsHidden': pause_when_the_tab_is_hidden,
    'PageControlsReachNothing': page_controls_reach_nothing,
    'TwoTabsKeepTheBetterRecord': two_tabs_keep_the_better_record,
    'PlaysOfflineAfterAFirstVisit': plays_offline_after_a_first_visit,
    'VirtualGamepadAimsAndShoots': virtual_gamepad_aims_and_shoots,
    'AReplayPauses': a_replay_pauses,
}


if __name__ == '__main__':
    sys.exit(run_case_from_command_line(CASES, Case))
