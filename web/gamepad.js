// A gamepad in the page: the Gamepad API says when a pad comes and goes but not when it moves,
// so the page reads it at every animation frame while one is connected, and not at all while
// none is. The standard mapping's left stick and d-pad, A, B, Start and right trigger go to the
// host as they are. (Joined to the program's script ahead of it by the build.)

var zapPadsConnected = 0;
var zapPadReading = false;

function zapAxis(value) {
  return Math.max(-32768, Math.min(32767, Math.round((value || 0) * 32767)));
}

function zapPressed(pad, i) {
  return pad.buttons.length > i && pad.buttons[i].pressed ? 1 : 0;
}

// The first pad there is, or null.
function zapFirstPad() {
  var pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (var i = 0; i < pads.length; ++i) {
    if (pads[i] && pads[i].connected) return pads[i];
  }
  return null;
}

function zapReadPad() {
  if (zapPadsConnected === 0) {
    zapPadReading = false;
    return;
  }
  var pad = zapFirstPad();
  if (pad && Module['_zap_pad']) {
    var trigger = pad.buttons.length > 7 ? pad.buttons[7].value || zapPressed(pad, 7) : 0;
    Module['_zap_pad'](zapAxis(pad.axes[0]), zapAxis(pad.axes[1]),
                       zapPressed(pad, 15) - zapPressed(pad, 14),
                       zapPressed(pad, 13) - zapPressed(pad, 12),
                       zapPressed(pad, 0) | (zapPressed(pad, 1) << 1) | (zapPressed(pad, 9) << 2),
                       Math.round(Math.max(0, Math.min(1, trigger)) * 32767));
  }
  requestAnimationFrame(zapReadPad);
}

window.addEventListener('gamepadconnected', function() {
  ++zapPadsConnected;
  if (!zapPadReading) {
    zapPadReading = true;
    requestAnimationFrame(zapReadPad);
  }
});

window.addEventListener('gamepaddisconnected', function() {
  zapPadsConnected = Math.max(0, zapPadsConnected - 1);
  if (zapPadsConnected === 0 && Module['_zap_pad_gone']) Module['_zap_pad_gone']();
});
