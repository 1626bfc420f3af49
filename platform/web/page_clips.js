// Clips of the canvas: the bar's Record clip button records what the canvas shows as a WebM video
// (MediaRecorder on the canvas's stream), for at most MAX_SECONDS, and hands it to the browser to
// download when stopped.
'use strict';

var BrinemereClips = (function () {
  const MAX_SECONDS = 60;
  const FRAMES_PER_SECOND = 30;
  const CLIP_FILE = 'brinemere_clip.webm';
  const TYPES = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];

  let recorder = null;
  let pieces = [];
  let limit = null;  // the timer that stops a clip at its maximum length
  let ticker = null;  // the timer that shows the clip's length on the button
  let startedAt = 0;

  function button() { return document.getElementById('record'); }

  function showLength() {
    const seconds = Math.floor((performance.now() - startedAt) / 1000);
    button().textContent = 'Stop clip (' + seconds + ' s of ' + MAX_SECONDS + ')';
  }

  function offer(type, say) {
    const blob = new Blob(pieces, { type: type });
    pieces = [];
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = CLIP_FILE;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    say('The clip (' + Math.round(blob.size / 1024) + ' KB) was handed to the browser to download as ' + CLIP_FILE + '.');
  }

  function start(say) {
    const type = TYPES.find(function (t) { return window.MediaRecorder && MediaRecorder.isTypeSupported(t); });
    const canvas = document.getElementById('canvas');
    if (!type || !canvas.captureStream) {
      say('This browser cannot record the canvas as a WebM clip.');
      return;
    }
    recorder = new MediaRecorder(canvas.captureStream(FRAMES_PER_SECOND), { mimeType: type });
    pieces = [];
    recorder.ondataavailable = function (event) { if (event.data.size > 0) pieces.push(event.data); };
    recorder.onstop = function () { offer(type, say); };
    recorder.start(1000);
    startedAt = performance.now();
    limit = setTimeout(function () { stop(); }, MAX_SECONDS * 1000);
    ticker = setInterval(showLength, 1000);
    showLength();
    button().setAttribute('aria-pressed', 'true');
    say('Recording a clip of the canvas (at most ' + MAX_SECONDS + ' seconds).');
  }

  function stop() {
    if (!recorder) return;
    clearTimeout(limit);
    clearInterval(ticker);
    recorder.stop();
    recorder = null;
    button().textContent = 'Record clip';
    button().setAttribute('aria-pressed', 'false');
  }

  function listen(say) {
    button().title = 'Record what the canvas shows as a WebM video, at most ' + MAX_SECONDS + ' seconds; ' +
      'press again to stop and download it';
    button().addEventListener('click', function () {
      if (!window.brinemere) return;
      if (recorder) stop();
      else start(say);
    });
  }

  return {
    listen: listen,
    recordedPieces: function () { return pieces.length; },
    recording: function () { return recorder !== null; },
  };
})();
