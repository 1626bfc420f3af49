// The page around the pool: the program loaded (or the reason it cannot be), browser events into
// the shell's calls, frames on requestAnimationFrame, the canvas fitted to the screen, the pool
// folder kept in IndexedDB in two generations, the bar's controls and files, and the test hooks
// (?seed=S&frames=N[&scheme=X], ?replay=URL, ?bench=N).
'use strict';

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
};

(function () {
  const POOL_FOLDER = '/pool';
  const AUTOSAVE_EVERY_MS = 60000;
  const DATABASE = 'brinemere';
  const DATABASE_VERSION = 2;
  const GENERATIONS = 'generations';  // keys 0 and 1: {number, clock, savedAt, files: {name: bytes}}
  const FIRST_STORE = 'files';  // version 1 kept one file a key, rewritten in place
  const SCHEMES = { primordial: 1, neighborhoods: 2, froggies: 3 };
  // A + or - key zooms the view by about 5 % (the microscope's key step over its glide), so a
  // pinch sends one key for every 5 % change of the distance between the two fingers.
  const PINCH_STEP_RATIO = 1.05;
  const ZOOM_IN_KEY = ['=', 'Equal'];
  const ZOOM_OUT_KEY = ['-', 'Minus'];
  const BAR_KEYS = {
    slower: ['[', 'BracketLeft'],
    faster: [']', 'BracketRight'],
    families: ['f', 'KeyF'],
    help: ['F1', 'F1'],
  };
  const TEXT_INPUT_TYPES = new Set(['text', 'search', 'email', 'number', 'password', 'tel', 'url']);
  const NO_WEBASSEMBLY = 'This browser does not run WebAssembly, which Brinemere needs: open the page in a ' +
    'current Firefox, Chrome, Edge or Safari, or turn WebAssembly back on.';

  const canvas = document.getElementById('canvas');
  const holder = document.getElementById('pool');
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const saved = document.getElementById('saved');
  const result = document.getElementById('result');
  const speedLabel = document.getElementById('speed');
  const familiesButton = document.getElementById('families');
  const context = canvas.getContext('2d');
  let database = null;
  let started = false;
  let stopped = false;

  function say(text) { status.textContent = text; }

  // The test hooks' answer: the state, and the pool's bytes in base64 or the reason.
  function answer(state, text) {
    result.textContent = text;
    result.dataset.state = state;
  }

  // --- loading, and what stops it --------------------------------------------------------------

  // The sentence over the canvas, and a bar whose controls no longer pretend to work.
  function showFailure(text) {
    stopped = true;
    notice.textContent = text;
    notice.className = 'failure';
    notice.hidden = false;
    for (const control of document.querySelectorAll('#bar button, #bar input')) control.disabled = true;
    for (const label of document.querySelectorAll('#bar label.button')) label.classList.add('disabled');
    say('Not running.');
  }

  function programMissing(file) {
    return 'The page could not load its program (' + file + '): reload the page, and if this stays, ' +
      'the file is missing or damaged on the web server.';
  }

  // Before the runtime is up an abort means the .wasm could not be fetched or compiled.
  let runtimeReady = false;
  Module.onAbort = function () {
    showFailure(runtimeReady ? 'Brinemere stopped with an error: reload the page to go on from the last save.'
      : programMissing('brinemere.wasm'));
  };

  function loadProgram() {
    if (typeof WebAssembly !== 'object') {
      showFailure(NO_WEBASSEMBLY);
      return;
    }
    const script = document.createElement('script');
    script.src = 'brinemere.js';
    script.onerror = function () { showFailure(programMissing('brinemere.js')); };
    document.body.appendChild(script);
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
    if (firstFrameMs < 0) {
      firstFrameMs = performance.now();
      notice.hidden = true;
    }
  };

  // --- the canvas on the screen ---------------------------------------------------------------

  // The back buffer's size and the canvas's CSS size for a place of cssWidth x cssHeight. Each
  // buffer pixel covers a whole number of device pixels, the screen's own ratio rounded, or
  // fewer while the buffer would be below the minimum; a screen too small even at one device
  // pixel shows the minimum buffer scaled down to fit (the only case of a fractional factor).
  function canvasLayout(cssWidth, cssHeight, ratio) {
    const device = [Math.floor(cssWidth * ratio), Math.floor(cssHeight * ratio)];
    if (device[0] < 1 || device[1] < 1) return null;
    const minimum = [Module._web_minimum_width(), Module._web_minimum_height()];
    let scale = Math.max(1, Math.round(ratio));
    while (scale > 1 && (device[0] / scale < minimum[0] || device[1] / scale < minimum[1])) scale -= 1;
    scale = Math.min(scale, device[0] / minimum[0], device[1] / minimum[1]);
    const buffer = [Math.max(minimum[0], Math.floor(device[0] / scale)),
      Math.max(minimum[1], Math.floor(device[1] / scale))];
    return { buffer: buffer, css: [buffer[0] * scale / ratio, buffer[1] * scale / ratio] };
  }

  // Sizes the canvas for its place and returns the back buffer's size (null while hidden).
  function placeCanvas() {
    const box = holder.getBoundingClientRect();
    const layout = canvasLayout(box.width, box.height, window.devicePixelRatio || 1);
    if (!layout) return null;
    canvas.style.width = layout.css[0] + 'px';
    canvas.style.height = layout.css[1] + 'px';
    return layout.buffer;
  }

  function fitCanvas() {
    const buffer = placeCanvas();
    if (buffer) Module._web_resize(buffer[0], buffer[1]);
  }

  // --- browser storage: the pool folder in two generations --------------------------------------
  // A generation is one record (a save number, the clock, every file of the folder) put in one
  // transaction, so it is there whole or not at all. A save writes over the generation that is
  // not the newest completed one: a save cut off by a closing page leaves that one as it was.

  let newestSave = null;  // {slot, number, clock, savedAt} of the newest completed generation
  let lastNumber = 0;  // the highest save number handed out

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      const request = indexedDB.open(DATABASE, DATABASE_VERSION);
      request.onupgradeneeded = function (event) {
        request.result.createObjectStore(GENERATIONS);
        if (event.oldVersion === 1) carryOverFirstStore(request.result, request.transaction);
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  // The files a page of version 1 kept become the first generation, so its pool goes on.
  function carryOverFirstStore(db, upgrade) {
    const files = {};
    const request = upgrade.objectStore(FIRST_STORE).openCursor();
    request.onsuccess = function () {
      const cursor = request.result;
      if (cursor) {
        files[cursor.key] = new Uint8Array(cursor.value);
        cursor.continue();
        return;
      }
      if (Object.keys(files).length > 0) upgrade.objectStore(GENERATIONS).put({ number: 1, files: files }, 0);
      db.deleteObjectStore(FIRST_STORE);
    };
  }

  function readGenerations() {
    return new Promise(function (resolve, reject) {
      const transaction = database.transaction(GENERATIONS, 'readonly');
      const store = transaction.objectStore(GENERATIONS);
      const requests = [store.get(0), store.get(1)];
      transaction.oncomplete = function () { resolve(requests.map(function (r) { return r.result || null; })); };
      transaction.onerror = function () { reject(transaction.error); };
    });
  }

  // The newest generation's files into the pool folder; its {slot, number, clock}, or null.
  async function restoreNewestGeneration() {
    const records = await readGenerations();
    let slot = -1;
    records.forEach(function (record, s) {
      if (record && (slot < 0 || record.number > records[slot].number)) slot = s;
    });
    if (slot < 0) return null;
    const record = records[slot];
    for (const name of Object.keys(record.files)) Module.FS.writeFile(POOL_FOLDER + '/' + name, record.files[name]);
    newestSave = { slot: slot, number: record.number, clock: record.clock, savedAt: record.savedAt };
    lastNumber = record.number;
    sayLastSave();
    return newestSave;
  }

  function folderFiles() {
    const files = {};
    for (const name of Module.FS.readdir(POOL_FOLDER)) {
      const path = POOL_FOLDER + '/' + name;
      if (name !== '.' && name !== '..' && Module.FS.isFile(Module.FS.stat(path).mode)) files[name] = Module.FS.readFile(path);
    }
    return files;
  }

  // Beside the status, which keeps the last message of the user's own actions. (A generation
  // carried over from the first store has no time.)
  function sayLastSave() {
    if (newestSave.savedAt === undefined) return;
    saved.textContent = 'Last saved at ' + new Date(newestSave.savedAt).toLocaleTimeString() +
      ' (clock ' + newestSave.clock + ').';
  }

  // The folder as it is now into storage, in a transaction committed at once: a page that is
  // going away may still get it written, and if not, the newest completed generation stays.
  function storeFolder() {
    const save = {
      slot: newestSave ? 1 - newestSave.slot : 0, number: ++lastNumber, clock: Module._web_time(), savedAt: Date.now(),
    };
    const transaction = database.transaction(GENERATIONS, 'readwrite');
    transaction.objectStore(GENERATIONS).put(
      { number: save.number, clock: save.clock, savedAt: save.savedAt, files: folderFiles() }, save.slot);
    transaction.oncomplete = function () {
      if (newestSave && newestSave.number > save.number) return;
      newestSave = save;
      sayLastSave();
    };
    transaction.onabort = function () {
      saved.textContent = 'A save did not reach the browser storage; the one before it is kept.';
    };
    if (transaction.commit) transaction.commit();
  }

  // The autosave as the desktop writes it on closing, then the folder into storage.
  function keepPool() {
    if (!started || stopped) return;
    if (!Module._web_save_autosave()) {
      saved.textContent = 'The pool could not be saved in the browser.';
      return;
    }
    if (database) storeFolder();
  }

  // --- input: one pointer as the window's mouse, two fingers as the zoom keys --------------------

  // The one key path of the keyboard, the bar and the pinch; true for one of the program's keys.
  function sendKey(key, code) {
    return Module.ccall('web_key', 'number', ['string', 'string'], [key, code]) === 1;
  }

  // The back-buffer pixel under an event: the canvas may be shown larger or smaller than its buffer.
  function bufferPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * canvas.width / box.width),
      Math.floor((event.clientY - box.top) * canvas.height / box.height)];
  }

  // The pointer pressed on the pool (null: none), the pool's buttons it holds (left, right) and
  // where they were last delivered.
  const pointer = { id: null, held: [false, false], at: [0, 0] };
  const fingers = new Map();  // touch pointers down on the canvas: id -> [clientX, clientY]
  let pinching = false;  // from a second finger down until every finger is up
  let pinchDistance = 0;  // of the first two fingers when the last zoom key went (or they came)

  // A finger's or pen's contact is the left button; a mouse keeps both of its buttons.
  function heldButtons(event) {
    return [(event.buttons & 1) !== 0, event.pointerType === 'mouse' && (event.buttons & 2) !== 0];
  }

  function deliverButtons(held, at) {
    for (let button = 0; button < 2; ++button) {
      if (held[button] === pointer.held[button]) continue;
      pointer.held[button] = held[button];
      if (held[button]) Module._web_mouse_press(button, at[0], at[1]);
      else Module._web_mouse_release(button, at[0], at[1]);
    }
    pointer.at = at;
  }

  function fingerDistance() {
    const [a, b] = Array.from(fingers.values());
    return Math.max(1, Math.hypot(a[0] - b[0], a[1] - b[1]));
  }

  // A second finger lets go of what the first one held (where it is) and starts a pinch; every
  // finger that comes or goes measures the pinch afresh.
  function startsPinch(event) {
    fingers.set(event.pointerId, [event.clientX, event.clientY]);
    if (fingers.size < 2) return pinching;
    if (!pinching && pointer.id !== null) {
      deliverButtons([false, false], pointer.at);
      pointer.id = null;
    }
    pinching = true;
    pinchDistance = fingerDistance();
    return true;
  }

  // Fingers apart zoom in as + does, together zoom out as - does.
  function pinchZoom() {
    const distance = fingerDistance();
    const steps = Math.trunc(Math.log(distance / pinchDistance) / Math.log(PINCH_STEP_RATIO));
    const key = steps > 0 ? ZOOM_IN_KEY : ZOOM_OUT_KEY;
    for (let i = 0; i < Math.abs(steps); ++i) sendKey(key[0], key[1]);
    pinchDistance *= Math.pow(PINCH_STEP_RATIO, steps);
  }

  function onPointerDown(event) {
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    if (event.pointerType === 'touch' && startsPinch(event)) return;
    if (pointer.id !== null) return;  // one pointer at a time
    pointer.id = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
    const at = bufferPoint(event);
    // A mouse's moves have brought the pool there already; a finger arrives without them.
    if (event.pointerType !== 'mouse') Module._web_mouse_move(at[0], at[1]);
    deliverButtons(heldButtons(event), at);
  }

  function onPointerMove(event) {
    if (fingers.has(event.pointerId)) {
      fingers.set(event.pointerId, [event.clientX, event.clientY]);
      if (pinching) {
        if (fingers.size >= 2) pinchZoom();
        return;
      }
    }
    if (pointer.id !== null && event.pointerId !== pointer.id) return;
    const at = bufferPoint(event);
    Module._web_mouse_move(at[0], at[1]);
    // A mouse's second button pressed or let go during a drag comes as a move.
    if (pointer.id !== null) deliverButtons(heldButtons(event), at);
  }

  function onPointerUp(event) {
    if (fingers.delete(event.pointerId) && pinching) {
      if (fingers.size >= 2) pinchDistance = fingerDistance();
      if (fingers.size === 0) pinching = false;
    }
    if (event.pointerId !== pointer.id) return;
    deliverButtons([false, false], bufferPoint(event));
    pointer.id = null;
  }

  function isTextField(element) {
    if (element instanceof HTMLTextAreaElement || (element instanceof HTMLElement && element.isContentEditable)) return true;
    return element instanceof HTMLInputElement && TEXT_INPUT_TYPES.has(element.type);
  }

  function listenToInput() {
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerUp);
    // Keys reach the pool wherever the focus is, unless the user is typing into a text field.
    window.addEventListener('keydown', function (event) {
      if (stopped || event.ctrlKey || event.altKey || event.metaKey || isTextField(event.target)) return;
      if (sendKey(event.key, event.code)) event.preventDefault();
    });
    new ResizeObserver(fitCanvas).observe(holder);
    window.addEventListener('resize', fitCanvas);  // a new device pixel ratio (browser zoom)
  }

  // --- frames and the bar's run state -----------------------------------------------------------

  let shownSpeed = -1;
  let shownFamilies = -1;

  function showRunState() {
    const speed = Module._web_speed();
    if (speed !== shownSpeed) {
      shownSpeed = speed;
      speedLabel.textContent = speed === 0 ? 'max' : speed + 'x';
    }
    const families = Module._web_family_colours();
    if (families !== shownFamilies) {
      shownFamilies = families;
      familiesButton.setAttribute('aria-pressed', families ? 'true' : 'false');
      familiesButton.textContent = 'Family colours: ' + (families ? 'on' : 'off');
    }
  }

  // Each vsync offers a frame; the shell draws one on every second (vsync: the frame's time).
  function frameLoop(vsync) {
    if (stopped) return;
    Module._web_frame(vsync);
    showRunState();
    requestAnimationFrame(frameLoop);
  }

  // --- files out of the page and into it --------------------------------------------------------

  function offerFile(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // Offers each of the scratch files that exist under its name for the user, then removes them.
  function offerScratchFiles(pairs) {
    for (const [path, name] of pairs) {
      if (!Module.FS.analyzePath(path).exists) continue;
      offerFile(Module.FS.readFile(path), name);
      Module.FS.unlink(path);
    }
  }

  // The pool and, beside it, its families file, which the desktop reads with it.
  function downloadPool() {
    if (!started) return;
    const path = '/tmp/brinemere_pool.brm';
    const clock = Module._web_time();
    if (!Module.ccall('web_save_pool', 'number', ['string'], [path])) {
      say('The pool could not be written.');
      return;
    }
    offerScratchFiles([[path, 'brinemere_pool.brm'], [path + '.families', 'brinemere_pool.brm.families']]);
    say('Downloaded the pool at clock ' + clock + ': brinemere_pool.brm and its families, brinemere_pool.brm.families.');
  }

  function downloadPaddlet() {
    if (!started) return;
    const path = '/tmp/brinemere_paddlet.dna';
    if (!Module.ccall('web_save_paddlet', 'number', ['string'], [path])) {
      say('Select a paddlet first (click or tap it), then download it.');
      return;
    }
    offerScratchFiles([[path, 'brinemere_paddlet.dna']]);
    say('Downloaded the selected paddlet\'s genome: brinemere_paddlet.dna.');
  }

  function hasExtension(file, extension) { return file.name.toLowerCase().endsWith(extension); }

  async function writeScratchFile(path, file) {
    Module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
  }

  function removeScratchFile(path) {
    if (Module.FS.analyzePath(path).exists) Module.FS.unlink(path);
  }

  // The pool file goes into a scratch folder with the families file chosen with it; the Pool
  // panel says what became of a refused one, as after a load from a slot.
  async function openPool(pool, families) {
    const path = '/tmp/opened.brm';
    await writeScratchFile(path, pool);
    if (families) await writeScratchFile(path + '.families', families);
    const outcome = Module.ccall('web_open_file', 'number', ['string'], [path]);
    removeScratchFile(path);
    removeScratchFile(path + '.families');
    if (outcome !== 0) keepPool();  // the user's pool, not the one before it, after a reload
    if (outcome === 0) say(pool.name + ' was not loaded; the pool runs on.');
    else if (outcome === 2) say('Opened ' + pool.name + ' with its families.');
    else if (families) say('Opened ' + pool.name + '; ' + families.name + ' is not its families file, so every paddlet counts as a founder.');
    else say('Opened ' + pool.name + '; without its .families file every paddlet counts as a founder.');
  }

  async function openPaddlet(file) {
    const path = '/tmp/opened.dna';
    await writeScratchFile(path, file);
    const loaded = Module.ccall('web_open_file', 'number', ['string'], [path]);
    removeScratchFile(path);
    say(loaded ? 'Opened ' + file.name + '.' : file.name + ' was not loaded; the pool runs on.');
  }

  // Files chosen or dropped together: a pool with its families, or a paddlet.
  function openFiles(list) {
    if (!started || stopped) return;
    const files = Array.from(list);
    const pool = files.find(function (f) { return !hasExtension(f, '.dna') && !hasExtension(f, '.families'); });
    if (pool) {
      const families = files.find(function (f) { return f.name === pool.name + '.families'; }) ||
        files.find(function (f) { return hasExtension(f, '.families'); });
      openPool(pool, families || null);
    } else if (files.some(function (f) { return hasExtension(f, '.dna'); })) {
      openPaddlet(files.find(function (f) { return hasExtension(f, '.dna'); }));
    } else if (files.length > 0) {
      say('A .families file opens with its pool: choose the .brm and its .families together.');
    }
  }

  // The bar's buttons never take the focus from a pointer: keys stay with the pool.
  function listenToControls() {
    const bar = document.getElementById('bar');
    bar.addEventListener('mousedown', function (event) {
      if (event.target instanceof HTMLButtonElement) event.preventDefault();
    });
    for (const [id, key] of Object.entries(BAR_KEYS)) {
      document.getElementById(id).addEventListener('click', function () {
        if (stopped) return;
        sendKey(key[0], key[1]);
        showRunState();
      });
    }
    document.getElementById('download').addEventListener('click', downloadPool);
    document.getElementById('download-paddlet').addEventListener('click', downloadPaddlet);
    const chooser = document.getElementById('open');
    chooser.addEventListener('change', function () {
      openFiles(chooser.files);
      chooser.value = '';
      canvas.focus({ preventScroll: true });
    });
    document.addEventListener('dragover', function (event) {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', function () { document.body.classList.remove('dropping'); });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      document.body.classList.remove('dropping');
      openFiles(event.dataTransfer.files);
    });
  }

  // --- start-up -------------------------------------------------------------------------------

  // Read-only views for the page's test: the selected paddlet's slot, the living paddlets (slot,
  // pool x and y, back-buffer pixel across and down) and the pool rectangle the canvas shows (left, right, bottom, top).
  function testViews() {
    function paddlet(slot) {
      if (!Module._web_paddlet_alive(slot)) return null;
      return [slot, Module._web_paddlet_coordinate(slot, 0), Module._web_paddlet_coordinate(slot, 1),
        Module._web_paddlet_pixel(slot, 0), Module._web_paddlet_pixel(slot, 1)];
    }
    return {
      selected: function () { return Module._web_selected_paddlet(); },
      paddletFilePanel: function () { return Module._web_paddlet_file_panel(); },
      paddlet: paddlet,
      paddlets: function () {
        const found = [];
        for (let slot = 0; slot < 2000; ++slot) if (Module._web_paddlet_alive(slot)) found.push(paddlet(slot));
        return found;
      },
      view: function () { return [0, 1, 2, 3].map(function (edge) { return Module._web_view_edge(edge); }); },
    };
  }

  async function startPage() {
    Module.FS.mkdir(POOL_FOLDER);
    let restored = null;
    try {
      database = await openDatabase();
      restored = await restoreNewestGeneration();
    } catch (error) {
      database = null;
    }
    Module.FS.chdir(POOL_FOLDER);
    listenToInput();
    listenToControls();
    const startMs = performance.now();
    const buffer = placeCanvas() || [Module._web_minimum_width(), Module._web_minimum_height()];
    Module._web_start(buffer[0], buffer[1]);
    started = true;
    if (!database) say('No browser storage: the pool will not be kept.');
    else if (restored) say('Kept in this browser: continuing from the last save (clock ' + Module._web_time() + ').');
    else say('Running; the pool is kept in this browser.');
    // A reload or a navigation away gives a save begun at beforeunload the time until the next
    // page commits; hiding and pagehide come in the last task of the page, where a write can be
    // cut off (the generation before it then stays), and are all a phone may give.
    window.addEventListener('beforeunload', keepPool);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') keepPool();
    });
    window.addEventListener('pagehide', keepPool);
    setInterval(keepPool, AUTOSAVE_EVERY_MS);
    canvas.focus({ preventScroll: true });
    requestAnimationFrame(frameLoop);
    window.brinemere = Object.assign(testViews(), {
      time: function () { return Module._web_time(); },
      drawnFrames: function () { return drawnFrames; },
      startMs: startMs,
      firstFrameMs: function () { return firstFrameMs; },
      speed: function () { return Module._web_speed(); },
      keepPool: keepPool,
      startClock: Module._web_time(),
      lastSave: function () { return newestSave; },
    });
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

  // With speed=1 or speed=max: the busy pool drawn on the canvas through the page's own pacing
  // for `frames` drawn frames after a few to warm up; the answer is drawn frames a second,
  // simulation frames a second and simulation frames per drawn frame, as JSON.
  function runPacedBench(count, frames, atMax) {
    Module._web_bench_paced_setup(count, 800, 600, atMax ? 1 : 0);
    const WARM_UP = 5;
    let start = null;
    function paced(vsync) {
      Module._web_frame(vsync);
      if (start === null && drawnFrames >= WARM_UP) start = { drawn: drawnFrames, time: Module._web_time(), ms: performance.now() };
      if (start !== null && drawnFrames - start.drawn >= frames) {
        const seconds = (performance.now() - start.ms) / 1000;
        const drawn = drawnFrames - start.drawn;
        const steps = Module._web_time() - start.time;
        answer('done', JSON.stringify({ drawnPerSecond: drawn / seconds, simulationPerSecond: steps / seconds,
                                        simulationPerDrawn: steps / drawn }));
        return;
      }
      requestAnimationFrame(paced);
    }
    requestAnimationFrame(paced);
  }

  // Milliseconds per drawn frame of the busy pool, after a few frames to warm up.
  function runBench(query) {
    const count = Number(query.get('bench'));
    const frames = Number(query.get('frames') || '50');
    if (query.has('speed')) {
      runPacedBench(count, frames, query.get('speed') === 'max');
      return;
    }
    Module._web_bench_setup(count, 800, 600);
    Module._web_bench_frames(5);
    answer('done', String(Module._web_bench_frames(frames)));
  }

  Module.onRuntimeInitialized = function () {
    runtimeReady = true;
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

  loadProgram();
})();
