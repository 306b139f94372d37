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

  // The speaker's output: an audio worklet that plays the blocks it is given, in order, and
  // silence when it has none. 1 when the browser has such audio (the worklet is ready a little
  // later), 0 when it has none or refuses the rate.
  zap_audio_open__deps: ['$ZapHost'],
  zap_audio_open: function(rate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
      console.warn('zaphive: playing without sound: ' + e);
      return 0;
    }
    if (context.sampleRate !== rate || !context.audioWorklet) {
      console.warn('zaphive: playing without sound: the browser offers no audio worklet at ' +
                   rate + ' Hz');
      context.close();
      return 0;
    }
    // Each block comes with the audio clock's sample it is to be heard at: it is heard then, or
    // as much of it as is still to come, and anything not given is silence.
    var player = 'registerProcessor("zap-speaker", class extends AudioWorkletProcessor {' +
        'constructor() { super(); this.blocks = [];' +
        '  this.port.onmessage = (e) => this.blocks.push(e.data); }' +
        'process(inputs, outputs) { const out = outputs[0][0]; out.fill(0);' +
        '  const from = currentFrame, to = from + out.length;' +
        '  while (this.blocks.length > 0 &&' +
        '         this.blocks[0].at + this.blocks[0].samples.length <= from) this.blocks.shift();' +
        '  for (const b of this.blocks) { if (b.at >= to) break;' +
        '    const start = Math.max(from, b.at), end = Math.min(to, b.at + b.samples.length);' +
        '    out.set(b.samples.subarray(start - b.at, end - b.at), start - from); }' +
        '  return true; } });';
    var url = URL.createObjectURL(new Blob([player], {type: 'text/javascript'}));
    ZapHost.audio = context;
    context.audioWorklet.addModule(url).then(function() {
      var node = new AudioWorkletNode(context, 'zap-speaker',
                                      {numberOfInputs: 0, outputChannelCount: [1]});
      node.connect(context.destination);
      ZapHost.audioNode = node;
    }, function(error) {
      console.warn('zaphive: playing without sound: ' + error);
      context.close();
    });
    return 1;
  },

  // Where the audio clock is, in samples.
  zap_audio_position__deps: ['$ZapHost'],
  zap_audio_position: function() {
    return ZapHost.audio ? Math.round(ZapHost.audio.currentTime * ZapHost.audio.sampleRate) : 0;
  },

  // Hands n samples to the audio thread, to be heard from sample `at` of the audio clock on.
  zap_audio_play__deps: ['$ZapHost'],
  zap_audio_play: function(samples, n, at) {
    if (!ZapHost.audioNode) return;
    var block = HEAPF32.slice(samples >> 2, (samples >> 2) + n);
    ZapHost.audioNode.port.postMessage({at: at, samples: block}, [block.buffer]);
  },

  // 2 while the audio runs, 1 while it is suspended (by the browser until a press, or by the
  // host in a long silence), 0 when there is none yet, or it was closed.
  zap_audio_state__deps: ['$ZapHost'],
  zap_audio_state: function() {
    var context = ZapHost.audio;
    if (!context || !ZapHost.audioNode) return 0;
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

  zap_device_pixel_ratio: function() {
    return window.devicePixelRatio || 1;
  },

  zap_page_paused: function(paused) {
    Module['zapShowPaused'](paused !== 0);
  },

  zap_page_standing: function() {
    Module['zapShowStanding']();
  },

  // The overlay canvas lies over the picture; it takes the picture's size in device pixels.
  zap_overlay_show: function(dim, rects, shadows, lights, width, height) {
    var canvas = document.getElementById('overlay');
    if (!canvas) return;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var context = canvas.getContext('2d');
    context.clearRect(0, 0, width, height);
    canvas.hidden = dim === 0 && shadows + lights === 0;
    // A black veil of five eighths leaves three eighths of every colour, as the desktop dims.
    if (dim) {
      context.fillStyle = 'rgba(0, 0, 0, 0.625)';
      context.fillRect(0, 0, width, height);
    }
    var at = rects >> 2;
    for (var i = 0; i < shadows + lights; ++i, at += 4) {
      context.fillStyle = i < shadows ? '#000' : '#fff';
      context.fillRect(HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
  },

  zap_page_asked: function(asked) {
    Module['zapShowAsked'](asked);
  },

  zap_focus_text_field: function() {
    Module['zapFocusTextField']();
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
