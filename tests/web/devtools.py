"""Headless Chromium driven through its DevTools protocol, and the page's server beside it.

The browser runs with a fresh profile of its own (or one kept for a restart), no network
services, and a DevTools port chosen by itself; every wait is for a condition, with a deadline.
Needs Debian's python3-websocket, so it runs under /usr/bin/python3.
"""

import base64
import contextlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get('ZAP_CHROMIUM', '/usr/bin/chromium')
# The machine is shared: wait generously, never assume speed.
PATIENT = 60.0


class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=PATIENT, interval=0.01):
    """Calls condition until it returns something true; that value, or Timeout naming what."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout('gave up waiting for ' + what)
        time.sleep(interval)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every test sees the files as they are now.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page left while a file was on its way closes the connection: no fault of the page.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


@contextlib.contextmanager
def serve(folder):
    """Serves folder on 127.0.0.1 at a free port; yields the base address ending in '/'."""
    handler = lambda *a, **k: _QuietHandler(*a, directory=folder, **k)
    server = _Server(('127.0.0.1', 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield 'http://127.0.0.1:%d/' % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


class Browser:
    """One headless Chromium. With profile, that folder is its profile and is kept afterwards."""

    def __init__(self, width=960, height=720, sound=False, profile=None, extra=()):
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix='zap-chromium-')
        os.makedirs(self.profile, exist_ok=True)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        if os.path.exists(port_file):
            os.remove(port_file)
        args = [CHROMIUM, '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--no-default-browser-check', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-extensions',
                '--disable-features=Translate,MediaRouter', '--disable-dev-shm-usage',
                '--remote-debugging-port=0', '--user-data-dir=' + self.profile,
                '--window-size=%d,%d' % (width, height)]
        if sound:
            args.append('--autoplay-policy=no-user-gesture-required')
        else:
            args.append('--mute-audio')
        if os.geteuid() == 0:
            args.append('--no-sandbox')  # Chromium refuses to run as root with its sandbox
        args += list(extra)
        args.append('about:blank')
        self._log = open(os.path.join(self.profile, 'chromium.log'), 'wb')
        self.process = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        self.port = wait_until(lambda: self._read_port(port_file), 'the DevTools port')

    def _read_port(self, port_file):
        if self.process.poll() is not None:
            raise AssertionError('chromium ended at start: ' + self.log())
        try:
            with open(port_file) as f:
                lines = f.read().split('\n')
            return int(lines[0]) if len(lines) > 1 and lines[1] else None
        except (OSError, ValueError):
            return None

    def log(self):
        self._log.flush()
        with open(os.path.join(self.profile, 'chromium.log'), 'rb') as f:
            return f.read().decode('utf-8', 'replace')[-4000:]

    def page(self):
        """The browser's one page tab, connected."""
        def first_page():
            with urllib.request.urlopen('http://127.0.0.1:%d/json/list' % self.port) as r:
                pages = [t for t in json.load(r) if t.get('type') == 'page']
            return pages[0] if pages else None
        target = wait_until(first_page, 'a page target')
        return Page(target['webSocketDebuggerUrl'])

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One tab over its DevTools connection: commands, the console, input and the canvas."""

    def __init__(self, url):
        self._ws = websocket.create_connection(url, timeout=PATIENT, suppress_origin=True)
        self._next_id = 0
        self.console = []  # (type, text) of every console message and uncaught exception
        self.send('Runtime.enable')
        self.send('Page.enable')

    def _handle_event(self, message):
        method = message.get('method')
        params = message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params['args'])
            self.console.append((params['type'], text))
        elif method == 'Runtime.exceptionThrown':
            details = params['exceptionDetails']
            text = details.get('exception', {}).get('description') or details.get('text')
            self.console.append(('exception', text))

    def send(self, method, timeout=PATIENT, **params):
        self._next_id += 1
        ident = self._next_id
        self._ws.send(json.dumps({'id': ident, 'method': method, 'params': params}))
        deadline = time.monotonic() + timeout
        while True:
            self._ws.settimeout(max(deadline - time.monotonic(), 0.01))
            try:
                message = json.loads(self._ws.recv())
            except websocket.WebSocketTimeoutException:
                raise Timeout(method + ' got no answer')
            if message.get('id') == ident:
                if 'error' in message:
                    raise AssertionError(method + ': ' + json.dumps(message['error']))
                return message.get('result', {})
            self._handle_event(message)

    def pump(self):
        """Takes in the events that have arrived, without waiting."""
        self.evaluate('0')

    def evaluate(self, expression, promise=False, timeout=PATIENT):
        result = self.send('Runtime.evaluate', timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=promise)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise AssertionError('page script failed: ' + json.dumps(details)[:1000])
        return result['result'].get('value')

    def wait_for(self, expression, what, timeout=PATIENT):
        return wait_until(lambda: self.evaluate(expression), what, timeout)

    def navigate(self, url):
        self.send('Page.navigate', url=url)

    def reload(self):
        self.send('Page.reload', ignoreCache=True)

    def on_new_document(self, source):
        self.send('Page.addScriptToEvaluateOnNewDocument', source=source)

    # Input, in client coordinates of the page.
    def mouse(self, kind, x, y, button='none', buttons=0, clicks=0):
        self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button,
                  buttons=buttons, clickCount=clicks)

    def move(self, x, y):
        self.mouse('mouseMoved', x, y)

    def click(self, x, y):
        self.mouse('mouseMoved', x, y)
        self.mouse('mousePressed', x, y, 'left', 1, 1)
        self.mouse('mouseReleased', x, y, 'left', 0, 1)

    def touch(self, x, y):
        self.send('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
        self.send('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def key(self, key, code=None, text=None, key_code=0):
        """One key going down and up: key as KeyboardEvent.key names it, text what it types."""
        down = {'type': 'keyDown' if text else 'rawKeyDown', 'key': key,
                'code': code or key, 'windowsVirtualKeyCode': key_code}
        if text:
            down['text'] = text
        self.send('Input.dispatchKeyEvent', **down)
        self.send('Input.dispatchKeyEvent', type='keyUp', key=key, code=code or key,
                  windowsVirtualKeyCode=key_code)

    def type_text(self, text):
        for ch in text:
            code = ('Key' + ch.upper()) if ch.isalpha() else ('Digit' + ch if ch.isdigit() else '')
            self.key(ch, code, ch, ord(ch.upper()) if ch.isalnum() else 0)

    def enter(self):
        self.key('Enter', 'Enter', '\r', 13)

    def canvas(self):
        """The canvas's size and its pixels as RGBA bytes."""
        value = self.evaluate('''(() => {
            const c = document.getElementById('screen');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s)];
        })()''')
        return value[0], value[1], base64.b64decode(value[2])

    def canvas_box(self):
        return self.evaluate('''(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height];
        })()''')

    def screenshot(self, x, y, width, height):
        """A part of the page as shown, in CSS pixels, as PNG bytes."""
        clip = {'x': x, 'y': y, 'width': width, 'height': height, 'scale': 1}
        return base64.b64decode(self.send('Page.captureScreenshot', format='png', clip=clip)['data'])

    def close(self):
        self._ws.close()

