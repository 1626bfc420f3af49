// The page as an installable app that starts offline: its service worker (sw.js, which only the
// site folder holds) keeps the page's files. A new version of the site served later takes over
// at once; this page keeps running the files it started with and says a reload brings the new one.
'use strict';

var BrinemereOffline = (function () {
  function register(say) {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    const hadWorker = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (hadWorker) say('A new version of this page is ready: reload to use it (the pool is kept).');
    });
    navigator.serviceWorker.register('sw.js').catch(function () {
      // Served without the site's service worker (the build folder itself): no offline start.
    });
  }

  return { register: register };
})();
