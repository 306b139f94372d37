// The page installs to a phone's home screen and plays with no network after its first visit:
// its service worker (sw.js, written by the build) keeps this build's files. Service workers
// need a secure context: 127.0.0.1, localhost, or a page served over HTTPS. (Joined to the
// program's script ahead of it by the build.)

function zapKeepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then(function(registration) {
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
