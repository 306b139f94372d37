// The page's own controls beside the picture: the pause button, and where the game reads
// keystrokes a text field (which raises a phone's keyboard) and the keys Y, N, Enter and
// Backspace. What they type enters the game as typed keys do; a press on any of them is never a
// shot, a pointer place or a key of the game's. (Joined to the program's script ahead of it by
// the build.)

var zapFieldRest = '\u200b';  // what the field holds between keys: Backspace has a character
                              // to delete, so the browser says it was pressed

// What the PC was last asked for, as the host numbers it: only keystrokes bring the keys.
var zapAskedKeystroke = 3;

Module['zapShowAsked'] = function(asked) {
  var keys = document.getElementById('keys');
  var typing = asked === zapAskedKeystroke;
  keys.dataset.asked = typing ? 'keystroke' : 'none';
  window.zaphive.asked = asked;
  var field = document.getElementById('field');
  if (!typing && document.activeElement === field) field.blur();
};

Module['zapFocusTextField'] = function() {
  var field = document.getElementById('field');
  field.focus();
};

// The page shows a pause at once; it reports one (window.zaphive.paused) only once the game stands
// in it, since the game finishes the step it is in first.
Module['zapShowPaused'] = function(paused) {
  if (!paused) window.zaphive.paused = false;
  document.documentElement.dataset.paused = paused ? 'yes' : 'no';
  document.getElementById('pause').setAttribute('aria-pressed', paused ? 'true' : 'false');
};

Module['zapShowStanding'] = function() {
  window.zaphive.paused = true;
};

function zapTypeText(text) {
  if (!text || !Module['_zap_type_text']) return;
  var bytes = allocateUTF8(text);
  Module['_zap_type_text'](bytes);
  Module['_free'](bytes);
}

function zapPressKey(code) {
  if (Module['_zap_press_key']) Module['_zap_press_key'](code);
}

function zapResetField(field) {
  field.value = zapFieldRest;
  field.setSelectionRange(field.value.length, field.value.length);
}

// The field's text comes from what the browser says was typed, never from its key events alone:
// a phone's keyboard names its keys "Unidentified". Composed text (a word the keyboard suggests)
// is taken once it is complete.
function zapSetUpField(field) {
  var composing = false;
  zapResetField(field);
  field.addEventListener('beforeinput', function(event) {
    if (composing || event.isComposing) return;
    if (event.inputType === 'insertText') {
      zapTypeText(event.data);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      zapPressKey(13);
    } else if (event.inputType === 'deleteContentBackward') {
      zapPressKey(8);
    } else {
      return;
    }
    event.preventDefault();
  });
  field.addEventListener('compositionstart', function() {
    composing = true;
  });
  field.addEventListener('compositionend', function() {
    composing = false;
    zapTakeFieldText(field);
  });
  field.addEventListener('input', function() {
    if (!composing) zapTakeFieldText(field);
  });
  field.addEventListener('focus', function() {
    zapResetField(field);
  });
}

// Whatever the field came to hold besides its rest: typed, and the field back at rest.
function zapTakeFieldText(field) {
  var text = field.value.split(zapFieldRest).join('');
  if (field.value.indexOf(zapFieldRest) < 0 && text.length === 0) zapPressKey(8);
  text = text.replace(/\r?\n/g, '\r');
  var lines = text.split('\r');
  for (var i = 0; i < lines.length; ++i) {
    if (i > 0) zapPressKey(13);
    zapTypeText(lines[i]);
  }
  zapResetField(field);
}

// Every kind of press, of the mouse, a finger or a pen: none of them goes on to the document,
// where the game takes its input.
var zapPressEvents = ['mousedown', 'mouseup', 'mousemove', 'touchstart', 'touchmove', 'touchend',
                      'pointerdown', 'pointerup', 'pointermove', 'click', 'dblclick',
                      'contextmenu'];

function zapKeepFromTheGame(element) {
  zapPressEvents.forEach(function(type) {
    element.addEventListener(type, function(event) {
      event.stopPropagation();
    });
  });
  // Enter and Space on a control act on it; the field keeps every key, typing through its text.
  element.addEventListener('keydown', function(event) {
    var field = event.target.id === 'field';
    var plain = !event.altKey && !event.ctrlKey && !event.metaKey;
    var activates = plain && (event.key === 'Enter' || event.key === ' ');
    if (event.key === 'Pause' || event.key === 'F11') return;
    if (field || (activates && event.target !== document.body)) event.stopPropagation();
  });
}

function zapSetUpControls() {
  ['bar', 'keys'].forEach(function(id) {
    zapKeepFromTheGame(document.getElementById(id));
  });
  document.getElementById('pause').addEventListener('click', function() {
    if (Module['_zap_toggle_pause']) Module['_zap_toggle_pause']();
  });
  document.querySelectorAll('#keys button').forEach(function(button) {
    // A key of the page's acts as the finger or the button goes down, as a key would; the
    // field keeps the focus, and the phone's keyboard stays up.
    button.addEventListener('pointerdown', function(event) {
      event.preventDefault();
      zapPressKey(Number(button.dataset.key));
    });
    button.addEventListener('mousedown', function(event) {
      event.preventDefault();
    });
    button.addEventListener('click', function(event) {
      // A click with no press before it: the keyboard's Enter or Space on the button.
      if (event.detail === 0) zapPressKey(Number(button.dataset.key));
    });
  });
  zapSetUpField(document.getElementById('field'));
  window.addEventListener('resize', function() {
    if (window.zaphive.paused && Module['_zap_redraw_overlay']) Module['_zap_redraw_overlay']();
  });
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', zapSetUpControls);
} else {
  zapSetUpControls();
}
