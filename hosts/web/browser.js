// The browser's side of the web host: the sleep that hands the page back to the browser between
// the game's polls, the canvas, the speaker's audio graph and the record's storage. The game runs
// on the page's only thread, so all of this runs while the game sleeps in a poll, and the game
// sees it only at its next poll.
mergeInto(LibraryManager.library, {
  $ZapHost: {
    wakeUp: null,  // ends the sleep under way, if any
    timer: 0,
    framePending: false,
    canvas: null,
    context: null,
    image: null,  // over the host's pixel buffer
    imageHeap: null,
    audio: null,  // the AudioContext, once one runs
    audioNode: null,
  },

  // Sleeps for up to ms milliseconds, or until zap_wake: the browser runs its events, frames and
  // sound meanwhile.
  zap_sleep__deps: ['$ZapHost'],
  zap_sleep: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var wake = function() {
        if (done) return;
        done = true;
        clearTimeout(ZapHost.timer);
        ZapHost.wakeUp = null;
        wakeUp();
      };
      ZapHost.wakeUp = wake;
      ZapHost.timer = setTimeout(wake, Math.max(0, Math.ceil(ms)));
    });
  },

  // Called from the host's event handlers, which run inside the game's module: the game may only
  // go on once they have returned, so the sleep ends in a microtask.
  zap_wake__deps: ['$ZapHost'],
  zap_wake: function() {
    var wake = ZapHost.wakeUp;
    if (!wake) return;
    ZapHost.wakeUp = null;
    Promise.resolve().then(wake);
  },

  // Asks for zap_present_frame in the next animation frame, once however often it is asked.
  zap_request_frame__deps: ['$ZapHost'],
  zap_request_frame: function() {
    if (ZapHost.framePending) return;
    ZapHost.framePending = true;
    requestAnimationFrame(function() {
      ZapHost.framePending = false;
      Module['_zap_present_frame']();
    });
  },

  // Puts rows [first, last) of the RGBA picture at `pixels` (width x height) on the canvas,
  // which takes the picture's size.
  zap_canvas_show__deps: ['$ZapHost'],
  zap_canvas_show: function(pixels, width, height, first, last) {
    var canvas = ZapHost.canvas || (ZapHost.canvas = document.getElementById('screen'));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      ZapHost.context = null;
      first = 0;
      last = height;
    }
    if (!ZapHost.context) {
      ZapHost.context = canvas.getContext('2d', {alpha: false});
      ZapHost.image = null;
    }
    if (!ZapHost.image || ZapHost.imageHeap !== HEAPU8.buffer ||
        ZapHost.image.width !== width || ZapHost.image.height !== height ||
        ZapHost.image.data.byteOffset !== pixels) {
      ZapHost.image = new ImageData(
          new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      ZapHost.imageHeap = HEAPU8.buffer;
    }
    ZapHost.context.putImageData(ZapHost.image, 0, 0, 0, first, width, last - first);
  },

  // The canvas's box in client coordinates: x, y, width, height into box[0..3].
  zap_canvas_box__deps: ['$ZapHost'],
  zap_canvas_box: function(box) {
    var canvas = ZapHost.canvas || (ZapHost.canvas = document.getElementById('screen'));
    var r = canvas.getBoundingClientRect();
    HEAPF64[box >> 3] = r.left;
    HEAPF64[(box >> 3) + 1] = r.top;
    HEAPF64[(box >> 3) + 2] = r.width;
    HEAPF64[(box >> 3) + 3] = r.height;
  },

  // The speaker's output: a processor node that asks zap_render_audio for every block of
  // `block` samples at `rate` Hz. 1 when the graph is made, 0 when the browser has no audio or
  // refuses the rate.
  zap_audio_open__deps: ['$ZapHost'],
  zap_audio_open: function(block, rate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
      console.warn('zaphive: playing without sound: ' + e);
      return 0;
    }
    if (context.sampleRate !== rate) {
      console.warn('zaphive: playing without sound: the browser runs audio at ' +
                   context.sampleRate + ' Hz, not ' + rate);
      context.close();
      return 0;
    }
    var node = context.createScriptProcessor(block, 0, 1);
    node.onaudioprocess = function(event) {
      var out = event.outputBuffer.getChannelData(0);
      var at = Module['_zap_render_audio'](out.length) >> 2;
      out.set(HEAPF32.subarray(at, at + out.length));
    };
    node.connect(context.destination);
    ZapHost.audio = context;
    ZapHost.audioNode = node;
    return 1;
  },

  // 2 while the audio runs, 1 while it is suspended (by the browser until a press, or by the
  // host in a long silence), 0 when there is none or it was closed.
  zap_audio_state__deps: ['$ZapHost'],
  zap_audio_state: function() {
    var context = ZapHost.audio;
    if (!context) return 0;
    return context.state === 'running' ? 2 : context.state === 'suspended' ? 1 : 0;
  },

  zap_audio_resume__deps: ['$ZapHost'],
  zap_audio_resume: function() {
    if (ZapHost.audio && ZapHost.audio.state === 'suspended') {
      ZapHost.audio.resume().catch(function() {});
    }
  },

  zap_audio_suspend__deps: ['$ZapHost'],
  zap_audio_suspend: function() {
    if (ZapHost.audio && ZapHost.audio.state === 'running') {
      ZapHost.audio.suspend().catch(function() {});
    }
  },

  zap_toggle_fullscreen: function() {
    Module['zapToggleFullscreen']();
  },

  // The page says what happened: a message to the player, and at the end the exit status.
  zap_page_message: function(text) {
    Module['zapShowMessage'](UTF8ToString(text));
  },
  zap_page_ended: function(status, text) {
    Module['zapEnded'](status, UTF8ToString(text));
  },

  // Where the page put the game's files and, for ?replay=, the recording: "" for none.
  zap_page_folder: function() {
    return allocateUTF8(Module['zapFolder'] || '/');
  },
  zap_page_replay: function() {
    return allocateUTF8(Module['zapReplayFile'] || '');
  },
  zap_page_replay_name: function() {
    return allocateUTF8(Module['zapReplayName'] || '');
  },
  zap_page_problem: function() {
    return allocateUTF8(Module['zapStartProblem'] || '');
  },
});
