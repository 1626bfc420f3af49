// The page around the pool: browser events into the shell's calls, frames on
// requestAnimationFrame, the pool's files kept in IndexedDB, the download and open controls,
// and the test hooks (?seed=S&frames=N[&scheme=X], ?replay=URL, ?bench=N).
'use strict';

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
};

(function () {
  const POOL_FOLDER = '/pool';
  const AUTOSAVE_EVERY_MS = 60000;
  const DATABASE = 'brinemere';
  const STORE = 'files';
  const SCHEMES = { primordial: 1, neighborhoods: 2, froggies: 3 };

  const canvas = document.getElementById('canvas');
  const holder = document.getElementById('pool');
  const status = document.getElementById('status');
  const result = document.getElementById('result');
  const context = canvas.getContext('2d');
  let database = null;
  let started = false;

  function say(text) { status.textContent = text; }

  // The test hooks' answer: the state, and the pool's bytes in base64 or the reason.
  function answer(state, text) {
    result.textContent = text;
    result.dataset.state = state;
  }

  // --- drawing ------------------------------------------------------------------------------

  let drawnFrames = 0;
  let firstFrameMs = -1;
  Module.showFrame = function (pointer, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    drawnFrames += 1;
    if (firstFrameMs < 0) firstFrameMs = performance.now();
  };

  // --- browser storage ------------------------------------------------------------------------

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      const request = indexedDB.open(DATABASE, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  // Every stored file into the pool folder.
  function readStoredFiles() {
    return new Promise(function (resolve, reject) {
      const transaction = database.transaction(STORE, 'readonly');
      const request = transaction.objectStore(STORE).openCursor();
      request.onsuccess = function () {
        const cursor = request.result;
        if (!cursor) { resolve(); return; }
        Module.FS.writeFile(POOL_FOLDER + '/' + cursor.key, new Uint8Array(cursor.value));
        cursor.continue();
      };
      request.onerror = function () { reject(request.error); };
    });
  }

  // The pool folder as it is now into storage, in one transaction begun at once: a page that is
  // being closed still gets it committed.
  function storeFiles() {
    if (!database) return;
    const names = Module.FS.readdir(POOL_FOLDER).filter(function (name) {
      return name !== '.' && name !== '..' && Module.FS.isFile(Module.FS.stat(POOL_FOLDER + '/' + name).mode);
    });
    const transaction = database.transaction(STORE, 'readwrite');
    const store = transaction.objectStore(STORE);
    store.clear();
    for (const name of names) store.put(Module.FS.readFile(POOL_FOLDER + '/' + name), name);
    // Committed now rather than when this task ends: the page may be going away.
    if (transaction.commit) transaction.commit();
  }

  // The autosave as the desktop writes it on closing, then the folder into storage.
  function keepPool() {
    if (!started) return;
    if (!Module._web_save_autosave()) say('The pool could not be saved in the browser.');
    storeFiles();
  }

  // --- input --------------------------------------------------------------------------------

  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top)];
  }

  function buttonOf(event) { return event.button === 0 ? 0 : event.button === 2 ? 1 : -1; }

  const held = [false, false];  // left and right, pressed on the canvas and not yet released

  function listenToInput() {
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('mousedown', function (event) {
      const button = buttonOf(event);
      if (button < 0) return;
      event.preventDefault();
      canvas.focus();
      held[button] = true;
      const [x, y] = canvasPoint(event);
      Module._web_mouse_press(button, x, y);
    });
    // A button pressed on the canvas is released to the pool wherever the pointer is then, as a
    // desktop window keeps the mouse during a drag; clicks elsewhere on the page are not the pool's.
    window.addEventListener('mouseup', function (event) {
      const button = buttonOf(event);
      if (button < 0 || !held[button]) return;
      held[button] = false;
      const [x, y] = canvasPoint(event);
      Module._web_mouse_release(button, x, y);
    });
    window.addEventListener('mousemove', function (event) {
      if (event.target !== canvas && !held[0] && !held[1]) return;
      const [x, y] = canvasPoint(event);
      Module._web_mouse_move(x, y);
    });
    window.addEventListener('keydown', function (event) {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.target instanceof HTMLInputElement || event.target instanceof HTMLButtonElement) {
        if (event.key !== 'Escape') return;
      }
      if (Module.ccall('web_key', 'number', ['string', 'string'], [event.key, event.code])) event.preventDefault();
    });
    new ResizeObserver(fitCanvas).observe(holder);
  }

  // The holder's whole box, scroll bars included: bars that a canvas at its minimum size brings
  // must not shrink the canvas again.
  function holderSize() {
    const box = holder.getBoundingClientRect();
    return [Math.floor(box.width), Math.floor(box.height)];
  }

  function fitCanvas() {
    const [width, height] = holderSize();
    Module._web_resize(width, height);
  }

  // --- frames -------------------------------------------------------------------------------

  function frameLoop() {
    Module._web_frame();
    requestAnimationFrame(frameLoop);
  }

  // --- the two controls and dropped files -----------------------------------------------------

  function download() {
    const path = '/tmp/brinemere_pool.brm';
    if (!Module.ccall('web_save_pool', 'number', ['string'], [path])) {
      say('The pool could not be written.');
      return;
    }
    const bytes = Module.FS.readFile(path);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'brinemere_pool.brm';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // The file goes into a scratch folder under its own extension; the pool panel (or the paddlet
  // panel) says what became of it, as after a load from a slot.
  async function openFile(file) {
    if (!started || !file) return;
    const extension = file.name.toLowerCase().endsWith('.dna') ? '.dna' : '.brm';
    const path = '/tmp/opened' + extension;
    Module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    const loaded = Module.ccall('web_open_file', 'number', ['string'], [path]);
    say(loaded ? 'Opened ' + file.name + '.' : file.name + ' was not loaded; the pool runs on.');
    Module.FS.unlink(path);
  }

  function listenToControls() {
    document.getElementById('download').addEventListener('click', download);
    const chooser = document.getElementById('open');
    chooser.addEventListener('change', function () {
      openFile(chooser.files[0]);
      chooser.value = '';
    });
    document.addEventListener('dragover', function (event) {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', function () { document.body.classList.remove('dropping'); });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      document.body.classList.remove('dropping');
      if (event.dataTransfer.files.length > 0) openFile(event.dataTransfer.files[0]);
    });
  }

  // --- start-up -------------------------------------------------------------------------------

  async function startPage() {
    Module.FS.mkdir(POOL_FOLDER);
    try {
      database = await openDatabase();
      await readStoredFiles();
    } catch (error) {
      database = null;
      say('No browser storage: the pool will not be kept.');
    }
    Module.FS.chdir(POOL_FOLDER);
    listenToInput();
    listenToControls();
    const startMs = performance.now();
    const [width, height] = holderSize();
    Module._web_start(width, height);
    started = true;
    if (database) say('Running; the pool is kept in this browser.');
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') keepPool();
    });
    window.addEventListener('pagehide', keepPool);
    setInterval(keepPool, AUTOSAVE_EVERY_MS);
    canvas.focus();
    requestAnimationFrame(frameLoop);
    window.brinemere = {
      time: function () { return Module._web_time(); },
      drawnFrames: function () { return drawnFrames; },
      startMs: startMs,
      firstFrameMs: function () { return firstFrameMs; },
      speed: function () { return Module._web_speed(); },
      keepPool: keepPool,
    };
  }

  function base64Of(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function runSeedHook(query) {
    const scheme = query.has('scheme') ? SCHEMES[query.get('scheme')] : 0;
    if (scheme === undefined) { answer('error', 'unknown scheme'); return; }
    const seed = Number(query.get('seed') || '0');
    const frames = Number(query.get('frames') || '0');
    const path = '/tmp/seed.brm';
    if (!Module.ccall('web_run_seed', 'number', ['number', 'number', 'number', 'string'], [seed, scheme, frames, path])) {
      answer('error', 'the pool could not be saved');
      return;
    }
    answer('done', base64Of(Module.FS.readFile(path)));
  }

  async function runReplayHook(url) {
    const response = await fetch(url);
    if (!response.ok) { answer('error', url + ': ' + response.status); return; }
    Module.FS.writeFile('/tmp/replayed.session', new Uint8Array(await response.arrayBuffer()));
    const path = '/tmp/replayed.brm';
    const problem = Module.ccall('web_replay', 'string', ['string', 'string'], ['/tmp/replayed.session', path]);
    if (problem !== '') { answer('error', problem); return; }
    answer('done', base64Of(Module.FS.readFile(path)));
  }

  // Milliseconds per drawn frame of the busy pool, after a few frames to warm up.
  function runBench(query) {
    const count = Number(query.get('bench'));
    const frames = Number(query.get('frames') || '50');
    Module._web_bench_setup(count, 800, 600);
    Module._web_bench_frames(5);
    answer('done', String(Module._web_bench_frames(frames)));
  }

  Module.onRuntimeInitialized = function () {
    const query = new URLSearchParams(location.search);
    try {
      if (query.has('seed')) runSeedHook(query);
      else if (query.has('replay')) runReplayHook(query.get('replay')).catch(function (e) { answer('error', String(e)); });
      else if (query.has('bench')) runBench(query);
      else startPage();
    } catch (error) {
      answer('error', String(error));
    }
  };
})();
