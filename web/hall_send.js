// When the page is served by a ZAPHIVE hall of fame (its api/hall answers), the page offers to
// send the games played on it there, and shows the hall's answer. Served by anything else, it
// adds nothing. (Loaded after zaphive.js.)
'use strict';

function zapHallAnswerText(status, answer) {
  if (status === 201) return 'In the hall: ' + answer.name + ', ' + answer.kills + ' kills.';
  if (status === 409) return 'This game is in the hall already: ' + answer.name + '.';
  if (status === 503 || status === 429) return 'The hall is busy: ' + answer.error;
  return 'The hall did not take it: ' + (answer.error || 'status ' + status);
}

function zapSendToHall(button) {
  var bytes;
  try {
    Module['_zap_flush_recording']();
    bytes = FS.readFile('/zaphive.zaprec');
  } catch (e) {
    Module['zapShowMessage']('Nothing has been recorded yet.');
    return;
  }
  button.disabled = true;
  fetch('api/games', {method: 'POST', headers: {'Content-Type': 'application/octet-stream'},
                      body: bytes}).then(function(response) {
    return response.json().catch(function() {
      return {};
    }).then(function(answer) {
      var kept = response.status === 201 || response.status === 409;
      window.zaphive.hallAnswer = {status: response.status, answer: answer};
      Module['zapShowMessage'](zapHallAnswerText(response.status, answer), kept);
    });
  }).catch(function(error) {
    Module['zapShowMessage']('The hall cannot be reached: ' + error.message);
  }).finally(function() {
    button.disabled = false;
  });
}

function zapOfferHall() {
  if (new URLSearchParams(location.search).get('replay') !== null) return;
  fetch('api/hall?limit=1', {cache: 'no-store'}).then(function(response) {
    return response.ok ? response.json() : null;
  }).then(function(answer) {
    if (!answer || !Array.isArray(answer.entries)) return;
    var button = document.createElement('button');
    button.id = 'send';
    button.type = 'button';
    button.textContent = 'Send to the hall';
    button.title = 'Send the games played on this page to the hall of fame, which replays them';
    button.addEventListener('click', function() {
      zapSendToHall(button);
    });
    var link = document.createElement('a');
    link.href = './';
    link.textContent = 'Hall of fame';
    document.getElementById('bar').append(button, link);
  }).catch(function() {});
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', zapOfferHall);
} else {
  zapOfferHall();
}
