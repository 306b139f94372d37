#!/usr/bin/python3
"""Measures the game's web page against the floor page (bench/web/floor.html: a canvas that draws
a crosshair at the pointer and nothing else), the two alternated in one run, RUNS times each, in
a fresh headless Chromium each time:

  download     the page's files, raw and gzipped (-9)
  load         navigation start to the first frame whose canvas shows the title (the floor: its
               crosshair)
  still        processor share of the page's renderer, of the renderer's main thread (the
               DevTools metrics) and of all the browser's processes, on the still title, from
               4 s after it shows (the browser compiles the hot code again meanwhile); beside
               them a third page that only wakes at every step of the game's clock, as the
               game's poll must (bench/web/wakes.html)
  play         the same in play without input, after the wave has flown out (the floor has no
               play: it stays still); a window in which the man died is thrown away and taken
               again in a new game
  pointer      pointer move to the frame whose canvas shows the crosshair there, in play
  play again   the share on the still "Want to try again" screen after a shot at the man, beside
               the page that only wakes at every clock step
  moving       the same with the pointer sweeping the picture 60 times a second, in play
  frames       a page that puts a whole 320x200 frame on a canvas enlarged as the game's is at
               every step of the clock (bench/web/frames.html): play's floor

Beside every figure the machine's load (the 1-minute load average as each window began).

    bench/web/measure_web.py [--page build/web/page] [--build build] [--runs 5] [--window 5]

Prints one table: game and floor min/median/max, and the ratio of the medians; then the still
screens against the waking page and play against the frames page.
"""

import argparse
import base64
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, '..', '..', 'assets')
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'web'))
import devtools  # noqa: E402
from game_page import THE_MAN, GamePage, Helpers, PALETTE, Screen  # noqa: E402

# Injected into every document: notes the first frame after which the canvas is ready (the
# expected picture), and times pointer moves to the frame whose canvas shows them. Canvases are
# read after each frame's own callbacks, so a picture put in a frame counts for that frame.
PROBE = r'''
window.zapBench = {ready: null, expected: null};
(() => {
  const canvas = () => document.getElementById('screen');
  const pixels = (x, y, w, h) => canvas().getContext('2d').getImageData(x, y, w, h).data;
  const afterFrame = (then) => requestAnimationFrame((t) => setTimeout(() => then(t)));
  const isReady = () => {
    const c = canvas();
    if (!c || c.width !== 320 || c.height !== 200) return false;
    const d = pixels(0, 0, 320, 200), e = window.zapBench.expected;
    if (e === null) {
      for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true;
      return false;
    }
    for (let i = 0; i < e.length; ++i) if (d[i] !== e[i]) return false;
    return true;
  };
  const watch = (t) => {
    if (isReady()) window.zapBench.ready = t;
    else afterFrame(watch);
  };
  afterFrame(watch);
  // Resolves with the time from the next pointer move (as the browser stamped it) to the end of
  // the frame in which the canvas's pixels in the box changed.
  window.zapBench.timeMove = (x, y, w, h, patience) => new Promise((resolve) => {
    const before = pixels(x, y, w, h);
    let moved = null;
    addEventListener('mousemove', (e) => { moved = e.timeStamp; }, {capture: true, once: true});
    const started = performance.now();
    const look = () => {
      const now = pixels(x, y, w, h);
      if (moved !== null && now.some((v, i) => v !== before[i])) {
        return resolve(performance.now() - moved);
      }
      if (performance.now() - started > patience) return resolve(null);
      afterFrame(look);
    };
    afterFrame(look);
  });
})();
'''

GAME_FILES = ('index.html', 'zaphive.js', 'zaphive.wasm')


def download(folder, names):
    raw = packed = 0
    for name in names:
        with open(os.path.join(folder, name), 'rb') as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return raw, packed


def chromium_processes(browser):
    """pid -> type of every process of this browser (the zygote's children included)."""
    found = {}
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open('/proc/%s/cmdline' % pid, 'rb') as f:
                words = f.read().replace(b'\0', b' ').split()
        except OSError:
            continue
        if not any(w == ('--user-data-dir=' + browser.profile).encode() for w in words):
            continue
        kind = next((w[7:].decode() for w in words if w.startswith(b'--type=')), 'browser')
        found[int(pid)] = kind
    return found


def cpu_ns(pid):
    total = 0
    try:
        for task in os.listdir('/proc/%d/task' % pid):
            with open('/proc/%d/task/%s/schedstat' % (pid, task)) as f:
                total += int(f.read().split()[0])
    except OSError:
        pass
    return total


def task_seconds(tab):
    metrics = tab.send('Performance.getMetrics')['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')


LOADS = []  # the 1-minute load average as each measuring window began


def shares(browser, tab, seconds, during=None):
    """Percent of a core over `seconds`: the busiest renderer, the page's main thread, and all
    of the browser's processes. during(end): what is done meanwhile, until the monotonic end."""
    processes = chromium_processes(browser)
    LOADS.append(os.getloadavg()[0])
    before = {pid: cpu_ns(pid) for pid in processes}
    task_before = task_seconds(tab)
    start = time.monotonic()
    if during is None:
        time.sleep(seconds)  # the measuring window itself
    else:
        during(start + seconds)
    elapsed = time.monotonic() - start
    used = {pid: cpu_ns(pid) - before[pid] for pid in processes}
    renderer = max((used[p] for p in processes if processes[p] == 'renderer'), default=0)
    return (100 * renderer / 1e9 / elapsed, 100 * (task_seconds(tab) - task_before) / elapsed,
            100 * sum(used.values()) / 1e9 / elapsed)


def title_rgba(helpers):
    title = helpers.golden('title')
    out = bytearray()
    for p in title.pixels:
        rgb = PALETTE[p]
        out += bytes([rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 255])
    return out


def open_page(browser, helpers, url, expected):
    game = GamePage(browser, helpers)
    game.tab.send('Performance.enable')
    expected_js = 'null' if expected is None else (
        'Uint8Array.from(atob("%s"), c => c.charCodeAt(0))' % base64.b64encode(expected).decode())
    game.tab.on_new_document(PROBE + '\nwindow.zapBench.expected = %s;' % expected_js)
    game.tab.navigate(url)
    ready = game.tab.wait_for('window.zapBench && window.zapBench.ready', 'the first picture')
    return game, ready


def in_play(game):
    rows = game.rows()
    return not any('You killed' in r or 'HIGHEST' in r for r in rows)


# The wave's large bee flies out along row 50 (its two frames, drawn over black) and lands as a
# small bee; once none is left the wave has landed and play begins.
LARGE_BEE_ROW = 50


def large_bees(helpers):
    bees = []
    for name in ('BEE', 'BEE1'):
        out = os.path.join(helpers.scratch, name + '.pgm')
        done = helpers.run(helpers.web_screens, 'png', os.path.join(ASSETS, name + '.png'), out)
        assert done.returncode == 0, done.stderr
        bees.append(Screen.read_pgm(out))
    return bees


def large_bee_flies(screen, bees):
    """Whether a large bee of the wave's release is on the screen."""
    for bee in bees:
        rows = [bee.pixels[y * bee.width:(y + 1) * bee.width] for y in range(bee.height)]
        top = screen.pixels[LARGE_BEE_ROW * screen.width:(LARGE_BEE_ROW + 1) * screen.width]
        x = top.find(rows[0])
        while x >= 0:
            if all(screen.pixels[(LARGE_BEE_ROW + y) * screen.width + x:][:bee.width] == rows[y]
                   for y in range(1, bee.height)):
                return True
            x = top.find(rows[0], x + 1)
    return False


def start_play(game, bees):
    """A new game from the title or the game-over screen, once its wave has flown out."""
    def playing():
        rows = game.rows()
        if any('Want to try' in r for r in rows):
            game.tab.key('y', 'KeyY', 'y', 89)  # the game drops keys typed too early
        elif any('Shoot Bees' in r for r in rows):
            game.tab.key(' ', 'Space', ' ', 32)
        else:
            return not any('You killed' in r or 'HIGHEST' in r for r in rows)
        return False
    devtools.wait_until(playing, 'play', interval=0.1)
    devtools.wait_until(lambda: large_bee_flies(game.screen(), bees), 'the wave to fly out',
                        interval=0.02)
    devtools.wait_until(lambda: not large_bee_flies(game.screen(), bees), 'the wave to land',
                        interval=0.02)


def pointer_moves(game, moves):
    """Milliseconds from each move to its frame, alternating between two places in play."""
    out = []
    places = [(100, 60), (220, 140)]
    for i in range(moves):
        px, py = places[i % 2]
        x, y = game.client_point(px, py)
        promise = 'window.zapMove = window.zapBench.timeMove(%d, %d, 20, 16, 1000)' % (
            px - 8, py - 6)
        game.tab.evaluate(promise)
        time.sleep(0.02 + 0.017 * (i % 7) / 7)  # moves land at every phase of the frame
        game.tab.move(x, y)
        value = game.tab.evaluate('window.zapMove', promise=True)
        if value is not None:
            out.append(value)
    return out


# After the first picture the browser compiles the page's hot code again, on other threads.
SETTLE = 4


def measure_game(url, helpers, expected, window, moves):
    bees = large_bees(helpers)
    with devtools.Browser() as browser:
        game, ready = open_page(browser, helpers, url, expected)
        time.sleep(SETTLE)
        still = shares(browser, game.tab, min(window, 7))  # the title lasts 12 s
        play = None
        for attempt in range(3):
            start_play(game, bees)
            play = shares(browser, game.tab, window)
            if in_play(game):
                break
            play = None
        latency = pointer_moves(game, moves) if play and in_play(game) else []
        moving = None
        if play and in_play(game):
            moving = shares(browser, game.tab, window, lambda end: sweep_pointer(game, end))
            if not in_play(game):
                moving = None
        again = play_again_share(browser, game, window) if play else None
        return ready, still, play, latency, again, moving


# Pointer events a second while the pointer sweeps the picture in play.
SWEEP_RATE = 60


def sweep_pointer(game, end):
    """Moves the pointer back and forth across the picture's upper half, SWEEP_RATE times a
    second, until the monotonic end."""
    left, top = game.client_point(20, 30)
    right, _ = game.client_point(300, 30)
    i = 0
    next_at = time.monotonic()
    while next_at < end:
        phase = i % 120
        x = left + (right - left) * (phase if phase < 60 else 120 - phase) // 60
        game.tab.move(x, top + (i % 7))
        i += 1
        next_at += 1 / SWEEP_RATE
        time.sleep(max(0, next_at - time.monotonic()))


# After a game the browser compiles and collects on other threads for several seconds.
AGAIN_SETTLE = 8


def play_again_share(browser, game, window):
    """The share on the still "Want to try again" screen, reached by a shot at the man."""
    game.click_pixel(*THE_MAN)

    def asked():
        rows = game.rows()
        if any('Want to try again' in r for r in rows):
            return True
        if any('Enter your name' in r for r in rows):
            game.tab.type_text('bench')
            game.tab.enter()
        return False
    try:
        devtools.wait_until(asked, 'the play-again question', interval=0.2)
    except devtools.Timeout:
        raise devtools.Timeout('no play-again question; the screen shows:\n' +
                               '\n'.join(game.rows()))
    time.sleep(AGAIN_SETTLE)
    return shares(browser, game.tab, window)


def measure_floor(url, helpers, window, moves):
    with devtools.Browser() as browser:
        game, ready = open_page(browser, helpers, url, None)
        time.sleep(SETTLE)
        still = shares(browser, game.tab, window)
        play = shares(browser, game.tab, window)
        latency = pointer_moves(game, moves)
        moving = shares(browser, game.tab, window, lambda end: sweep_pointer(game, end))
        return ready, still, play, latency, None, moving


def measure_still_page(url, helpers, window):
    with devtools.Browser() as browser:
        game, _ = open_page(browser, helpers, url, None)
        time.sleep(SETTLE)
        return shares(browser, game.tab, window)


def spread(values, unit='%'):
    if not values:
        return 'n/a'
    return '%.2f / %.2f / %.2f %s' % (min(values), statistics.median(values), max(values), unit)


def ratio(a, b):
    if not a or not b or statistics.median(b) == 0:
        return ''
    return 'x%.2f' % (statistics.median(a) / statistics.median(b))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', default='build/web/page')
    parser.add_argument('--build', default='build')
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--window', type=float, default=5)
    parser.add_argument('--moves', type=int, default=20)
    args = parser.parse_args()
    helpers = Helpers(os.path.abspath(args.build))
    folder = tempfile.mkdtemp(prefix='zap-bench-')
    pictures = sorted(n for n in os.listdir(args.page) if n.endswith('.TNT'))
    for name in GAME_FILES + tuple(pictures):
        shutil.copy(os.path.join(args.page, name), folder)
    shutil.copy(os.path.join(HERE, 'floor.html'), folder)
    shutil.copy(os.path.join(HERE, 'wakes.html'), folder)
    shutil.copy(os.path.join(HERE, 'frames.html'), folder)
    expected = title_rgba(helpers)
    results = {'game': [], 'floor': [], 'wakes': [], 'frames': []}
    with devtools.serve(folder) as base:
        for run in range(args.runs):
            results['game'].append(
                measure_game(base, helpers, expected, args.window, args.moves))
            results['floor'].append(
                measure_floor(base + 'floor.html', helpers, args.window, args.moves))
            results['wakes'].append(
                measure_still_page(base + 'wakes.html', helpers, args.window))
            results['frames'].append(
                measure_still_page(base + 'frames.html', helpers, args.window))
            print('run %d done' % (run + 1), file=sys.stderr)
    shutil.rmtree(folder, ignore_errors=True)

    game_raw, game_gz = download(args.page, GAME_FILES + tuple(pictures))
    floor_raw, floor_gz = download(HERE, ('floor.html',))
    print('%-36s %-34s %-34s %s' % ('', 'game (min / median / max)', 'floor', 'ratio'))
    print('%-36s %-34s %-34s x%.0f' % ('download, raw', '%d bytes' % game_raw,
                                       '%d bytes' % floor_raw, game_raw / floor_raw))
    print('%-36s %-34s %-34s x%.0f' % ('download, gzipped', '%d bytes' % game_gz,
                                       '%d bytes' % floor_gz, game_gz / floor_gz))
    for name, files in (('  wasm', ('zaphive.wasm',)), ('  js', ('zaphive.js',)),
                        ('  index.html', ('index.html',)), ('  pictures', tuple(pictures))):
        raw, gz = download(args.page, files)
        print('%-36s %-34s' % (name + ', raw / gzipped', '%d / %d bytes' % (raw, gz)))

    def row(label, pick, unit='%'):
        g = [v for v in (pick(r) for r in results['game']) if v is not None]
        f = [v for v in (pick(r) for r in results['floor']) if v is not None]
        print('%-36s %-34s %-34s %s' % (label, spread(g, unit), spread(f, unit), ratio(g, f)))

    row('load to first picture', lambda r: r[0], 'ms')
    for i, what in enumerate(('renderer', 'renderer main thread', 'all processes')):
        row('still title: ' + what, lambda r, i=i: r[1][i])
    for i, what in enumerate(('renderer', 'renderer main thread', 'all processes')):
        row('play, no input: ' + what, lambda r, i=i: r[2][i] if r[2] else None)
    for i, what in enumerate(('renderer', 'renderer main thread', 'all processes')):
        row('play, pointer %d/s: ' % SWEEP_RATE + what, lambda r, i=i: r[5][i] if r[5] else None)
    for i, what in enumerate(('renderer', 'renderer main thread', 'all processes')):
        print('%-36s %-34s' % ('only waking at clock steps: ' + what,
                               spread([r[i] for r in results['wakes']])))
    for i, what in enumerate(('renderer', 'renderer main thread', 'all processes')):
        print('%-36s %-34s' % ('frames at clock steps: ' + what,
                               spread([r[i] for r in results['frames']])))
    game_moves = [v for r in results['game'] for v in r[3]]
    floor_moves = [v for r in results['floor'] for v in r[3]]
    print('%-36s %-34s %-34s %s' % ('pointer move to frame (%d, %d moves)' % (
        len(game_moves), len(floor_moves)), spread(game_moves, 'ms'), spread(floor_moves, 'ms'),
        ratio(game_moves, floor_moves)))
    if game_moves and floor_moves:
        print('%-36s %.1f ms' % ('  medians apart', statistics.median(game_moves) -
                                 statistics.median(floor_moves)))

    print('%-36s %-34s %-34s %s' % ('against their floors', 'game', 'floor', 'ratio'))
    for i, what in enumerate(('renderer', 'renderer main thread', 'all processes')):
        for label, slot, floor_name in (('still title', 1, 'wakes'), ('still play again', 4, 'wakes'),
                                        ('play, no input', 2, 'frames')):
            g = [r[slot][i] for r in results['game'] if r[slot]]
            f = [r[i] for r in results[floor_name]]
            print('%-36s %-34s %-34s %s' % ('%s / %s: %s' % (label, floor_name, what), spread(g),
                                            spread(f), ratio(g, f)))
    print('%-36s %s' % ('load average (1 min) per window', spread(LOADS, '')))


if __name__ == '__main__':
    main()
