// The page installs to a phone's home screen and plays with no network after its first visit:
// its service worker (sw.js, written by the build) keeps this build's files. Service workers
// need a secure context: 127.0.0.1, localhost, or a page served over HTTPS. (Joined to the
// program's script ahead of it by the build.)

function zapKeepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // Where the page was opened at its folder's bare address (a plain web server), that address is
  // the page offline too; under a hall of fame the bare address is the hall's own page.
  var atFolder = /\/$/.test(location.pathname);
  var worker = atFolder ? 'sw.js?folder' : 'sw.js';
  navigator.serviceWorker.register(worker, {updateViaCache: 'none'}).then(function(registration) {
    // A newer build waits while this page's game runs; as the page goes, it takes over, so the
    // next load is the new build, whole.
    window.addEventListener('pagehide', function() {
      if (registration.waiting) registration.waiting.postMessage('zaphive-take-over');
    });
    window.zaphive.offline = true;
  }, function(error) {
    console.warn('zaphive: no offline copy: ' + error.message);
  });
}

zapKeepOffline();
