#!/usr/bin/python3
"""The hall in headless Chromium, on the real zaphive-hall with a real SQLite file, serving the
web build's page beside the hall page: a game played in the game's page and sent appears in the
hall with its name as text, and the hall opens it in the game's page, which replays it to the
same last screen as the desktop's headless replay.

    hall_page_test.py CASE --page BUILD/web/page --build BUILD
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
import devtools  # noqa: E402
from game_page import (FIRST_KILL, KILL_ROW, THE_MAN, GamePage, Helpers,  # noqa: E402
                       take_own_home, run_case_from_command_line)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Hall:
    """zaphive-hall on a free port, its database in a folder of the case's own."""

    def __init__(self, build, page, work):
        database = 'sqlite:' + os.path.join(work, 'hall.sqlite')
        self.process = subprocess.Popen(
            [os.path.join(build, 'zaphive-hall'), '--listen', '127.0.0.1:0', '--database',
             database, '--page', page, '--pictures', build, '--rate', '0'],
            stdout=subprocess.PIPE, encoding='utf-8')
        line = self.process.stdout.readline()
        found = re.search(r'serving (http://127\.0\.0\.1:\d+/)', line)
        if not found:
            self.close()
            raise AssertionError('zaphive-hall did not come up: %r' % line)
        self.base = found.group(1)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def play_and_send(game, name):
    """On the title: a kill, the man shot, the name typed; then the page's offer to send."""
    game.await_text('Shoot Bees with Mouse')
    game.click_pixel(*FIRST_KILL)
    game.tab.key(' ', 'Space', ' ', 32)
    game.await_rows(lambda r: r[24].startswith(KILL_ROW), 'the kill count')
    game.click_pixel(*THE_MAN)
    game.await_text('YOU BEAT IT! Enter your name as HIGHEST')
    game.tab.type_text(name)
    game.tab.enter()
    game.await_text('Want to try again, push {Y}')
    game.tab.wait_for("!!document.getElementById('send')", 'the offer to send to the hall')
    game.tab.evaluate("document.getElementById('send').click()")
    return game.tab.wait_for('window.zaphive.hallAnswer', 'the hall to answer')


def sent_game_is_listed_and_replays(case):
    # A leading double quote would start a quoted name: the markup follows a letter.
    name = 'a"><img src=x>'
    with devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(case.hall.base + 'index.html')
        answer = play_and_send(game, name)
        expect(answer['status'] == 201, 'the hall answered %s' % answer)
        expect(answer['answer']['name'] == name and answer['answer']['kills'] == 1,
               'the entry: %s' % answer['answer'])
        message = game.tab.evaluate("document.getElementById('message').textContent")
        expect(name in message, 'the page says %r' % message)
        live_screen = game.screen()
        # The game page's offline copy is active now: the hall's own page must still come from
        # the hall, not from the copy.
        game.tab.wait_for("(navigator.serviceWorker.getRegistration().then("
                          "r => { window.zapWorker = !!(r && r.active); }), "
                          "window.zapWorker === true)", "the page's offline copy")

        hall = browser.page()
        hall.navigate(case.hall.base)
        # While the page is being replaced there is no document element yet.
        hall.wait_for("!!document.documentElement && "
                      "document.documentElement.dataset.loaded === 'true'", 'the hall to load')
        cells = hall.evaluate("Array.from(document.querySelectorAll('#entries td.name'))"
                              ".map(c => c.textContent)")
        expect(cells == [name], 'the hall lists %r' % cells)
        expect(hall.evaluate("document.querySelectorAll('img').length") == 0,
               'a name became markup in the hall page')
        href = hall.evaluate("document.querySelector('#entries a.watch').href")

        replay = GamePage(browser, case.helpers)
        replay.open(href)
        status = replay.tab.wait_for('window.zaphive.ended && [window.zaphive.exitStatus]',
                                     'the replay to end')[0]
        shown = replay.screen()
    recording = os.path.join(case.work, 'sent.zaprec')
    entry_id = answer['answer']['id']
    with open(recording, 'wb') as f:
        f.write(fetch(case.hall.base + 'api/games/%d/recording' % entry_id))
    folder = tempfile.mkdtemp(dir=case.work)
    for picture in os.listdir(case.page):
        if picture.endswith('.TNT'):
            shutil.copy(os.path.join(case.page, picture), folder)
    last = os.path.join(case.work, 'last.png')
    done = case.helpers.run(case.helpers.zaphive, '--replay', recording, '--headless',
                            '--final-screen', last, cwd=folder)
    expect(done.returncode == status, 'the desktop replay ended with %d, the page with %s: %s' %
           (done.returncode, status, done.stderr))
    desktop = case.helpers.png_screen(last)
    expect(shown == desktop, 'the page and the desktop end on other screens: ' +
           shown.difference(desktop))
    expect(shown == live_screen, 'the replay ends unlike the game: ' +
           shown.difference(live_screen))


def fetch(url):
    import urllib.request
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(url, timeout=30) as answer:
        return answer.read()


def page_offers_nothing_without_a_hall(case):
    with devtools.serve(case.page) as base, devtools.Browser() as browser:
        game = GamePage(browser, case.helpers)
        game.open(base)
        game.await_text('Shoot Bees with Mouse')
        # The offer follows the answer to api/hall, which a plain server gives as a 404.
        game.tab.evaluate("fetch('api/hall').then(r => r.status)", promise=True)
        expect(not game.tab.evaluate("!!document.getElementById('send')"),
               'the page offers to send where no hall serves it')


CASES = {
    'SentGameIsListedAndReplays': sent_game_is_listed_and_replays,
    'PageOffersNothingWithoutAHall': page_offers_nothing_without_a_hall,
}


class Case:
    def __init__(self, page, build):
        self.page = page
        self.helpers = Helpers(build)
        self.work = tempfile.mkdtemp(prefix='zap-hall-case-')
        take_own_home(self.work)
        self.hall = Hall(build, page, self.work)

    def close(self):
        self.hall.close()
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.helpers.scratch, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(run_case_from_command_line(CASES, Case))
