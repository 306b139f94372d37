// The hall page: the ranked entries, each a link that plays its recording in the game's page.
// Every text goes in as text, never as markup: a name is whatever a player typed.
'use strict';

function hallCell(row, text, className) {
  var cell = document.createElement('td');
  cell.textContent = text;
  if (className) cell.className = className;
  row.appendChild(cell);
  return cell;
}

function hallRow(entry, rank) {
  var row = document.createElement('tr');
  row.dataset.id = String(entry.id);
  hallCell(row, String(rank), 'number');
  hallCell(row, entry.name, 'name');
  hallCell(row, String(entry.kills), 'number');
  hallCell(row, entry.play_seconds.toFixed(2), 'number');
  hallCell(row, entry.received, '');
  var link = document.createElement('a');
  link.href = 'index.html?replay=' + encodeURIComponent('api/games/' + entry.id + '/recording');
  link.textContent = 'Watch';
  link.className = 'watch';
  hallCell(row, '', '').appendChild(link);
  return row;
}

function hallShow(entries) {
  var body = document.getElementById('entries');
  body.replaceChildren();
  entries.forEach(function(entry, i) {
    body.appendChild(hallRow(entry, i + 1));
  });
  document.getElementById('hall').hidden = entries.length === 0;
  document.getElementById('empty').hidden = entries.length !== 0;
  document.documentElement.dataset.loaded = 'true';
}

fetch('api/hall?limit=200').then(function(response) {
  if (!response.ok) throw new Error('the hall answered ' + response.status);
  return response.json();
}).then(function(answer) {
  hallShow(answer.entries);
}).catch(function(error) {
  var problem = document.getElementById('problem');
  problem.textContent = 'The hall cannot be read: ' + error.message;
  problem.hidden = false;
});
