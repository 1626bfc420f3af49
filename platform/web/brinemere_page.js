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
  const AUTOSAVE_FILE = 'recent_pool_version_4.brm';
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
    run: [' ', 'Space'],
  };
  // A finger's tap within this many CSS pixels of a paddlet's body selects the nearest paddlet.
  const FINGER_REACH_CSS = 24;
  const MAX_SCALE = 4;  // device pixels a buffer pixel may cover, by the bar's Bigger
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
  const runButton = document.getElementById('run');
  // Opaque: every frame covers the whole canvas with opaque pixels, and an opaque canvas takes
  // them without the work of blending (putImageData a third to a half as long here).
  const context = canvas.getContext('2d', { alpha: false });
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
  // A save to a Pool panel slot, in the window's words ("Saved slot 2: clock 12345, 412 paddlets").
  Module.slotSaved = function (line) { say(line + '.'); };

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
  // `wanted` is the bar's choice of device pixels a buffer pixel (0: the screen's own ratio).
  function canvasLayout(cssWidth, cssHeight, ratio, wanted) {
    const device = [Math.floor(cssWidth * ratio), Math.floor(cssHeight * ratio)];
    if (device[0] < 1 || device[1] < 1) return null;
    const minimum = [Module._web_minimum_width(), Module._web_minimum_height()];
    let scale = wanted > 0 ? wanted : Math.max(1, Math.round(ratio));
    while (scale > 1 && (device[0] / scale < minimum[0] || device[1] / scale < minimum[1])) scale -= 1;
    scale = Math.min(scale, device[0] / minimum[0], device[1] / minimum[1]);
    const buffer = [Math.max(minimum[0], Math.floor(device[0] / scale)),
      Math.max(minimum[1], Math.floor(device[1] / scale))];
    return { buffer: buffer, css: [buffer[0] * scale / ratio, buffer[1] * scale / ratio], scale: scale };
  }

  let wantedScale = 0;  // Bigger and Smaller's choice; 0 until one is pressed
  let shownScale = 1;

  function layoutFor(wanted) {
    const box = holder.getBoundingClientRect();
    return canvasLayout(box.width, box.height, window.devicePixelRatio || 1, wanted);
  }

  // Sizes the canvas for its place and returns the back buffer's size (null while hidden).
  function placeCanvas() {
    const layout = layoutFor(wantedScale);
    if (!layout) return null;
    shownScale = layout.scale;
    canvas.style.width = layout.css[0] + 'px';
    canvas.style.height = layout.css[1] + 'px';
    return layout.buffer;
  }

  function fitCanvas() {
    const buffer = placeCanvas();
    if (buffer) Module._web_resize(buffer[0], buffer[1]);
  }

  // One whole device pixel more or less a buffer pixel: bigger only while the buffer keeps the
  // minimum size, smaller down to one device pixel (the panels and text shrink and grow with it).
  function stepScale(step) {
    const next = Math.max(1, Math.min(MAX_SCALE, Math.floor(shownScale) + step));
    const layout = layoutFor(next);
    if (!layout || layout.scale !== next) return;
    wantedScale = next;
    fitCanvas();
    say('Each pool pixel is ' + next + ' screen pixel' + (next === 1 ? '' : 's') + ' wide.');
  }

  // --- browser storage: the pool folder in two generations --------------------------------------
  // A generation is one record (a save number, the clock, every file of the folder) put in one
  // transaction, so it is there whole or not at all. A save writes over the generation that is
  // not the newest stored one, and takes its number from what is stored, in the same transaction:
  // a save cut off by a closing page leaves the newest one as it was.

  let newestSave = null;  // {slot, number, clock, savedAt} of the newest generation this tab knows of
  let continuedFrom = 0;  // the number of the save this tab's pool goes on from (0: none)
  let storageWaited = false;  // an older page's open connection held the storage back at start-up
  let saveFailed = false;  // the last save did not reach the storage
  let savesUnderWay = 0;  // transactions of saves not yet completed or aborted

  // The connection; null at once while an older page's connection blocks the upgrade, so the
  // pool runs meanwhile, and the connection is taken when that one lets go (databaseArrived).
  function openDatabase() {
    return new Promise(function (resolve, reject) {
      const request = indexedDB.open(DATABASE, DATABASE_VERSION);
      request.onupgradeneeded = function (event) {
        request.result.createObjectStore(GENERATIONS);
        if (event.oldVersion === 1) carryOverFirstStore(request.result, request.transaction);
      };
      request.onblocked = function () {
        storageWaited = true;
        resolve(null);
      };
      request.onsuccess = function () {
        const db = request.result;
        db.onversionchange = function (event) { letGoOfDatabase(db, event.newVersion); };
        if (storageWaited) databaseArrived(db);
        else resolve(db);
      };
      request.onerror = function () {
        if (!storageWaited) reject(request.error);
        else say('The browser storage could not be opened (' + request.error.name + '): the pool is not kept.');
      };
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

  // Another tab opens the storage at a newer version (or deletes it): this tab's last save goes
  // first, then the connection closes so that the other tab is not kept waiting.
  function letGoOfDatabase(db, newVersion) {
    if (database === db) {
      keepPool();
      database = null;
    }
    db.close();
    say(newVersion === null
      ? 'Another tab is deleting this page\'s browser storage: this tab has let go of it and runs without saving.'
      : 'A newer version of this page needs the browser storage: this tab has let go of it and runs without ' +
        'saving. Reload it to go on from its last save.');
  }

  // The storage an older page's connection held back, once that one let go of it.
  function databaseArrived(db) {
    database = db;
    if (!keepsPool) {
      say(NOT_KEEPING);
      return;
    }
    takeOver().catch(storageUnreadable);
  }

  function storageUnreadable(error) {
    say('The browser storage could not be read (' + error.name + ').');
  }

  // The newest of the two generations, {slot, record}, or null.
  function newestOf(records) {
    let slot = -1;
    records.forEach(function (record, s) {
      if (record && (slot < 0 || record.number > records[slot].number)) slot = s;
    });
    return slot < 0 ? null : { slot: slot, record: records[slot] };
  }

  function readNewestGeneration() {
    return new Promise(function (resolve, reject) {
      const transaction = database.transaction(GENERATIONS, 'readonly');
      const store = transaction.objectStore(GENERATIONS);
      const requests = [store.get(0), store.get(1)];
      transaction.oncomplete = function () { resolve(newestOf(requests.map(function (r) { return r.result || null; }))); };
      transaction.onerror = function () { reject(transaction.error); };
    });
  }

  function noteNewestSave(newest) {
    const record = newest.record;
    newestSave = { slot: newest.slot, number: record.number, clock: record.clock, savedAt: record.savedAt };
    continuedFrom = record.number;
    sayLastSave();
  }

  // The folder as a generation holds it: every file of this tab's folder goes first.
  function replaceFolder(files) {
    for (const name of Object.keys(folderFiles())) Module.FS.unlink(POOL_FOLDER + '/' + name);
    for (const name of Object.keys(files)) Module.FS.writeFile(POOL_FOLDER + '/' + name, files[name]);
  }

  // The newest generation's files into the pool folder (before start-up); its {slot, number,
  // clock}, or null.
  async function restoreNewestGeneration() {
    const newest = await readNewestGeneration();
    if (!newest) return null;
    replaceFolder(newest.record.files);
    noteNewestSave(newest);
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
    const who = keepsPool ? 'Last saved at ' : 'Not saved from this tab; the tab that keeps the pool last saved at ';
    saved.textContent = who +
      new Date(newestSave.savedAt).toLocaleTimeString() + ' (clock ' + newestSave.clock + ').';
  }

  // The folder as it is now into storage, in one read-write transaction that reads which
  // generation is the newest stored one, writes over the other with the next number and is
  // committed at once: a page that is going away may still get it written, and if not, the
  // newest stored generation stays.
  function storeFolder() {
    const files = folderFiles();
    const clock = Module._web_time();
    const savedAt = Date.now();
    const transaction = database.transaction(GENERATIONS, 'readwrite');
    const store = transaction.objectStore(GENERATIONS);
    const reads = [store.get(0), store.get(1)];
    let save = null;
    savesUnderWay += 1;
    reads[1].onsuccess = function () {  // requests of a transaction complete in order: both are read
      const newest = newestOf(reads.map(function (r) { return r.result || null; }));
      save = {
        slot: newest ? 1 - newest.slot : 0, number: newest ? newest.record.number + 1 : 1, clock: clock, savedAt: savedAt,
      };
      store.put({ number: save.number, clock: clock, savedAt: savedAt, files: files }, save.slot);
      if (transaction.commit) transaction.commit();
    };
    transaction.oncomplete = function () {
      savesUnderWay -= 1;
      saveCompleted(save);
    };
    transaction.onabort = function () {
      savesUnderWay -= 1;
      saveFailedWith(transaction.error, clock);
    };
  }

  function saveCompleted(save) {
    if (saveFailed) say('Saved in this browser again (clock ' + save.clock + ').');
    saveFailed = false;
    if (!newestSave || save.number > newestSave.number) {
      noteNewestSave({ slot: save.slot, record: save });
      tellTabs({ saved: { number: save.number, clock: save.clock, savedAt: save.savedAt } });
    }
  }

  // A save that did not reach the storage changes nothing there: the status says so, and which
  // save the browser still keeps.
  function saveFailedWith(error, clock) {
    saveFailed = true;
    const kept = newestSave ? 'the save before it (clock ' + newestSave.clock + ') is what this browser keeps' :
      'this browser keeps no save of this pool';
    saved.textContent = 'A save did not reach the browser storage; the one before it is kept.';
    if (error && error.name === 'QuotaExceededError') {
      say('The browser storage for this page is full: the save at clock ' + clock + ' did not fit, so ' + kept +
        '. Download the pool to keep it, or free storage for this site.');
    } else {
      say('The save at clock ' + clock + ' did not reach the browser storage (' + (error ? error.name : 'aborted') +
        '), so ' + kept + '.');
    }
  }

  // The autosave as the desktop writes it on closing, then the folder into storage; only the
  // tab that keeps the pool saves.
  function keepPool() {
    if (!started || stopped || !keepsPool || !database) return;
    if (!Module._web_save_autosave()) {
      saved.textContent = 'The pool could not be saved in the browser.';
      return;
    }
    storeFolder();
  }

  // --- one tab keeps the pool: the storage lock, and word to the other tabs ---------------------
  // Tabs of the page share one storage. The tab holding the lock saves; another tab runs without
  // saving and waits in the lock's queue. When it gets the lock (the tab that kept the pool has
  // gone), it goes on from the newest stored save if that is newer than the one its own pool
  // started from, so the work of the tab that closed is never replaced by an older branch.

  const STORAGE_LOCK = 'brinemere storage: ' + DATABASE;
  const NOT_KEEPING = 'Another tab of this page keeps the pool in this browser: this tab runs without saving ' +
    'until that tab closes, then takes over.';
  let keepsPool = false;
  const tabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel(STORAGE_LOCK) : null;

  function tellTabs(message) {
    if (tabs) tabs.postMessage(message);
  }

  // Resolves once it is known whether this tab has the lock; a lock held is held while the page
  // lives. Without locks in the browser every tab saves (saves still never share a number).
  function claimStorage() {
    if (!navigator.locks) {
      keepsPool = true;
      return Promise.resolve();
    }
    return new Promise(function (resolve) {
      navigator.locks.request(STORAGE_LOCK, { ifAvailable: true }, function (lock) {
        resolve();
        if (!lock) {
          navigator.locks.request(STORAGE_LOCK, lockArrived);
          return null;
        }
        keepsPool = true;
        return new Promise(function () {});
      });
    });
  }

  function lockArrived() {
    keepsPool = true;
    if (started && database) takeOver().catch(storageUnreadable);
    return new Promise(function () {});
  }

  // This tab now saves: first it goes on from a newer save of the tab that kept the pool.
  async function takeOver() {
    if (!started || stopped) return;
    const newest = await readNewestGeneration();
    if (newest && newest.record.number > continuedFrom && newest.record.files[AUTOSAVE_FILE]) {
      replaceFolder(newest.record.files);
      Module.ccall('web_open_file', 'number', ['string'], [POOL_FOLDER + '/' + AUTOSAVE_FILE]);
      noteNewestSave(newest);
      say('This tab now keeps the pool in this browser, going on from the last save there (clock ' +
        Module._web_time() + ').');
    } else {
      if (newestSave) sayLastSave();
      say('This tab now keeps the pool in this browser.');
    }
  }

  function listenToTabs() {
    if (!tabs) return;
    tabs.onmessage = function (event) {
      const told = event.data.saved;
      if (told && !keepsPool && (!newestSave || told.number > newestSave.number)) {
        newestSave = { slot: -1, number: told.number, clock: told.clock, savedAt: told.savedAt };
        sayLastSave();
      }
    };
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

  // The pointer pressed on the pool (null: none), the pool's buttons it holds (left, right), where
  // they were last delivered and how far from the pointer a finger's press was moved (so that a
  // drag keeps its length).
  const pointer = { id: null, held: [false, false], at: [0, 0], shift: [0, 0] };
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

  // A finger's press moves to the nearest paddlet within its reach (the shell answers where), so the
  // press delivered, and so a recorded session, is the one that selects it.
  function fingerPoint(at) {
    const reach = FINGER_REACH_CSS * (window.devicePixelRatio || 1) / shownScale;
    const packed = Module._web_touch_point(at[0], at[1], reach);
    const moved = [Math.floor(packed / 65536), packed % 65536];
    pointer.shift = [moved[0] - at[0], moved[1] - at[1]];
    return moved;
  }

  function shifted(at) { return [at[0] + pointer.shift[0], at[1] + pointer.shift[1]]; }

  function onPointerDown(event) {
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    if (event.pointerType === 'touch' && startsPinch(event)) return;
    if (pointer.id !== null) return;  // one pointer at a time
    pointer.id = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
    pointer.shift = [0, 0];
    const at = event.pointerType === 'touch' ? fingerPoint(bufferPoint(event)) : bufferPoint(event);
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
    const at = pointer.id !== null ? shifted(bufferPoint(event)) : bufferPoint(event);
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
    deliverButtons([false, false], shifted(bufferPoint(event)));
    pointer.id = null;
    pointer.shift = [0, 0];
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
  let shownRunning = -1;

  function showRunState() {
    const speed = Module._web_speed();
    if (speed !== shownSpeed) {
      shownSpeed = speed;
      speedLabel.textContent = speed === 0 ? 'max' : speed + 'x';
    }
    const running = Module._web_running();
    if (running !== shownRunning) {
      shownRunning = running;
      runButton.textContent = running ? 'Pause' : 'Run';
    }
    const colours = Module._web_paddlet_colours();
    if (colours !== shownFamilies) {
      shownFamilies = colours;
      familiesButton.setAttribute('aria-pressed', colours ? 'true' : 'false');
      familiesButton.textContent = 'Colours: ' + ['parts', 'families', 'species'][colours];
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

  const POOL_ZIP = 'brinemere_pool.zip';
  const ZIP_LIBRARY_MISSING = 'The page could not load its zip library (fflate.js): reload the page, and if ' +
    'this stays, the file is missing on the web server.';

  // Offers each of the scratch files that exist under its name for the user, then removes them.
  function offerScratchFiles(pairs) {
    for (const [path, name] of pairs) {
      if (!Module.FS.analyzePath(path).exists) continue;
      offerFile(Module.FS.readFile(path), name);
      Module.FS.unlink(path);
    }
  }

  // The pool and its families file in one zip, brinemere_pool.zip (one download: a browser may
  // block a second one from the same click). The status says what was handed to the browser.
  function downloadPool() {
    if (!started) return;
    if (!window.fflate) {
      say(ZIP_LIBRARY_MISSING);
      return;
    }
    const path = '/tmp/brinemere_pool.brm';
    const clock = Module._web_time();
    if (!Module.ccall('web_save_pool', 'number', ['string'], [path])) {
      say('The pool could not be written.');
      return;
    }
    const entries = { 'brinemere_pool.brm': Module.FS.readFile(path) };
    const withFamilies = Module.FS.analyzePath(path + '.families').exists;
    if (withFamilies) entries['brinemere_pool.brm.families'] = Module.FS.readFile(path + '.families');
    removeScratchFile(path);
    removeScratchFile(path + '.families');
    offerFile(fflate.zipSync(entries), POOL_ZIP);
    say('The pool at clock ' + clock + ' was handed to the browser to download as ' + POOL_ZIP + ': ' +
      (withFamilies ? 'brinemere_pool.brm and its families, brinemere_pool.brm.families'
        : 'brinemere_pool.brm alone (its families could not be written)') + '. Unzip it for the desktop program.');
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

  function hasExtension(name, extension) { return name.toLowerCase().endsWith(extension); }

  function removeScratchFile(path) {
    if (Module.FS.analyzePath(path).exists) Module.FS.unlink(path);
  }

  // A file of the user's as {name, bytes}, as a zip's entries are too.
  async function namedBytes(file) {
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  }

  // The files in a zip (folders inside it flattened; the __MACOSX folder of a zip made on a Mac
  // holds no file of the user's), or null when it cannot be unzipped.
  async function unzipped(file) {
    if (!window.fflate) {
      say(ZIP_LIBRARY_MISSING);
      return null;
    }
    let entries;
    try {
      entries = fflate.unzipSync(new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      say(file.name + ' is damaged: it could not be unzipped, and the pool runs on.');
      return null;
    }
    const inZip = Object.keys(entries).filter(function (path) {
      return !path.endsWith('/') && !path.startsWith('__MACOSX/');
    });
    return inZip.map(function (path) {
      return { name: path.slice(path.lastIndexOf('/') + 1), bytes: entries[path] };
    });
  }

  // What the status says after a pool's load: web_open_file's outcome, and what stood beside it.
  function poolOutcomeText(outcome, name, families) {
    const familiesName = families ? families.name : 'its families file';
    if (outcome === 0) return name + ' was not loaded; the pool runs on.';
    if (outcome === 2) return 'Opened ' + name + ' with its families.';
    if (outcome === 3) {
      return 'Opened ' + name + '; ignoring the damaged families file ' + familiesName +
        ', so every paddlet counts as a founder.';
    }
    if (outcome === 4) {
      return 'Opened ' + name + '; ' + familiesName + ' was written with other pool bytes (the two files come ' +
        'from different saves, or one of them was changed since), so every paddlet counts as a founder.';
    }
    return 'Opened ' + name + '; without its .families file every paddlet counts as a founder.';
  }

  // A tab that does not keep the pool says that what it opened is not kept.
  function unkeptNote() {
    return keepsPool ? '' : ' This tab does not save it: another tab keeps the pool.';
  }

  // The pool file goes into a scratch folder with the families file chosen with it; the Pool
  // panel says what became of a refused one, as after a load from a slot.
  function openPool(pool, families, zipName) {
    const path = '/tmp/opened.brm';
    Module.FS.writeFile(path, pool.bytes);
    if (families) Module.FS.writeFile(path + '.families', families.bytes);
    const outcome = Module.ccall('web_open_file', 'number', ['string'], [path]);
    removeScratchFile(path);
    removeScratchFile(path + '.families');
    if (outcome !== 0) keepPool();  // the user's pool, not the one before it, after a reload
    const name = zipName ? pool.name + ' (from ' + zipName + ')' : pool.name;
    say(poolOutcomeText(outcome, name, families) + (outcome !== 0 ? unkeptNote() : ''));
  }

  function openPaddlet(file) {
    const path = '/tmp/opened.dna';
    Module.FS.writeFile(path, file.bytes);
    const loaded = Module.ccall('web_open_file', 'number', ['string'], [path]);
    removeScratchFile(path);
    say(loaded ? 'Opened ' + file.name + '.' : file.name + ' was not loaded; the pool runs on.');
  }

  // Files chosen or dropped together: a pool with its families, or a paddlet; or a zip of them.
  async function openFiles(list) {
    if (!started || stopped) return;
    const chosen = Array.from(list);
    const zip = chosen.find(function (f) { return hasExtension(f.name, '.zip'); });
    const files = zip ? await unzipped(zip) : await Promise.all(chosen.map(namedBytes));
    if (!files || stopped) return;
    const pool = files.find(function (f) { return hasExtension(f.name, '.brm'); }) ||
      files.find(function (f) { return !hasExtension(f.name, '.dna') && !hasExtension(f.name, '.families'); });
    if (pool) {
      const families = files.find(function (f) { return f.name === pool.name + '.families'; }) ||
        files.find(function (f) { return hasExtension(f.name, '.families'); });
      openPool(pool, families || null, zip ? zip.name : null);
    } else if (files.some(function (f) { return hasExtension(f.name, '.dna'); })) {
      openPaddlet(files.find(function (f) { return hasExtension(f.name, '.dna'); }));
    } else if (zip) {
      say(zip.name + ' holds no pool (.brm) or paddlet (.dna) file; the pool runs on.');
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
    document.getElementById('bigger').addEventListener('click', function () { if (!stopped) stepScale(1); });
    document.getElementById('smaller').addEventListener('click', function () { if (!stopped) stepScale(-1); });
    document.getElementById('download').addEventListener('click', downloadPool);
    document.getElementById('download-paddlet').addEventListener('click', downloadPaddlet);
    BrinemereLinks.listen(say);
    BrinemereClips.listen(say);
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
      extent: function (slot) { return Module._web_paddlet_extent(slot); },
      view: function () { return [0, 1, 2, 3].map(function (edge) { return Module._web_view_edge(edge); }); },
    };
  }

  function sayStorageAtStart(restored) {
    if (storageWaited) {
      say('Another tab holds this browser\'s storage open for an older version of this page: this tab runs ' +
        'without saving until that tab closes or reloads, then goes on from the pool kept there.');
    } else if (!database) {
      say('No browser storage: the pool will not be kept.');
    } else if (!keepsPool) {
      say(NOT_KEEPING);
    } else if (restored) {
      say('Kept in this browser: continuing from the last save (clock ' + Module._web_time() + ').');
    } else {
      say('Running; the pool is kept in this browser.');
    }
  }

  async function startPage() {
    Module.FS.mkdir(POOL_FOLDER);
    await claimStorage();
    let restored = null;
    try {
      database = await openDatabase();
      if (database) restored = await restoreNewestGeneration();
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
    sayStorageAtStart(restored);
    listenToTabs();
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
      running: function () { return Module._web_running(); },
      bufferSize: function () { return [canvas.width, canvas.height]; },
      scale: function () { return shownScale; },
      speciesArisen: function () { return Module._web_species_arisen(); },
      keepPool: keepPool,
      startClock: Module._web_time(),
      lastSave: function () { return newestSave; },
      keepsPool: function () { return keepsPool; },
      savesUnderWay: function () { return savesUnderWay; },
      linkedPool: function () {
        const bytes = BrinemereLinks.linkedPoolBytes();
        return bytes ? base64Of(bytes) : null;
      },
    });
  }

  // A page opened from a link: a recipe's run is computed first, then opened in the started page
  // as a chosen pool is; a paddlet is added as an opened .dna file is.
  async function startLinkedPage() {
    const openLinked = await BrinemereLinks.prepare(say);
    await startPage();
    if (openLinked) {
      openLinked({
        say: say,
        openPool: function (pool, families) { openPool(pool, families, null); },
        openPaddlet: openPaddlet,
      });
    }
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

  // The benchmark's measurements of the busy pool of `count` paddlets at 800 x 600, each made
  // as brinemere_drawn_frame_bench makes it: the pool made anew, the same warm-up, then `frames`
  // frames. tools/web_bench.py calls them by turns with the native program's (window.brinemereBench).
  const BENCH_WARM_UP = 5;

  function benchMeasurements(count) {
    function setUpAndWarmUp() {
      Module._web_bench_setup(count, 800, 600);
      Module._web_bench_frames(BENCH_WARM_UP);
    }
    return {
      // Milliseconds per drawn frame (one simulation step and the drawing, without the canvas).
      frame: function (frames) {
        setUpAndWarmUp();
        return Module._web_bench_frames(frames);
      },
      // Milliseconds per simulation step and per drawing, apart; and per drawing onto the canvas
      // (widened to RGBA and put there, as every drawn frame is).
      parts: function (frames) {
        setUpAndWarmUp();
        const stepMs = Module._web_bench_steps(frames);
        const drawingMs = Module._web_bench_drawings(frames);
        return { stepMs: stepMs, drawingMs: drawingMs, canvasDrawingMs: Module._web_bench_canvas_drawings(frames) };
      },
      // Drawn on the canvas through the page's own pacing (web_frame on each vsync) at 1x or at
      // max: drawn frames a second, simulation frames a second and simulation frames per drawn frame.
      paced: function (frames, atMax) {
        return new Promise(function (resolve) {
          Module._web_bench_paced_setup(count, 800, 600, atMax ? 1 : 0);
          const first = drawnFrames;
          let start = null;
          function paced(vsync) {
            Module._web_frame(vsync);
            if (start === null && drawnFrames - first >= BENCH_WARM_UP) start = { drawn: drawnFrames, time: Module._web_time(), ms: performance.now() };
            if (start !== null && drawnFrames - start.drawn >= frames) {
              const seconds = (performance.now() - start.ms) / 1000;
              const drawn = drawnFrames - start.drawn;
              const steps = Module._web_time() - start.time;
              resolve({ drawnPerSecond: drawn / seconds, simulationPerSecond: steps / seconds,
                        simulationPerDrawn: steps / drawn });
              return;
            }
            requestAnimationFrame(paced);
          }
          requestAnimationFrame(paced);
        });
      },
    };
  }

  // ?bench=COUNT&frames=N: milliseconds per drawn frame; with parts=1 per step and per drawing;
  // with speed=1 or speed=max paced on the canvas. The measurements stay callable afterwards.
  function runBench(query) {
    const count = Number(query.get('bench'));
    const frames = Number(query.get('frames') || '50');
    const bench = benchMeasurements(count);
    window.brinemereBench = bench;
    if (query.has('speed')) {
      bench.paced(frames, query.get('speed') === 'max').then(function (paced) {
        answer('done', JSON.stringify(paced));
      });
    } else if (query.has('parts')) {
      answer('done', JSON.stringify(bench.parts(frames)));
    } else {
      answer('done', String(bench.frame(frames)));
    }
  }

  // The page's version and source revision, as brinemere --version prints them, and on the Help
  // button, which opens the Info pages.
  function showVersion() {
    const version = Module.ccall('web_version', 'string', [], []);
    document.getElementById('version').textContent = version;
    document.getElementById('help').title = 'The help pages (key F1); ' + version;
  }

  Module.onRuntimeInitialized = function () {
    runtimeReady = true;
    showVersion();
    const query = new URLSearchParams(location.search);
    try {
      if (query.has('seed')) runSeedHook(query);
      else if (query.has('replay')) runReplayHook(query.get('replay')).catch(function (e) { answer('error', String(e)); });
      else if (query.has('bench')) runBench(query);
      else startLinkedPage().catch(function (e) { answer('error', String(e)); });
      BrinemereOffline.register(say);
    } catch (error) {
      answer('error', String(error));
    }
  };

  loadProgram();
})();
