// Links that rebuild a pool or carry a paddlet. A recipe link's fragment holds what
// `brinemere-cli run` takes (seed=S or clock=C, scheme=X, criterion=C, frames=N, in that order,
// as `brinemere-cli run --link` writes it): the page computes that run before it starts, with a
// progress line, and opens its pool as a chosen pool file is opened. A paddlet link's fragment
// holds a paddlet file's 1000 bytes in base64url (paddlet=...), added as an opened .dna file is.
// The fragment never reaches the web server, and is taken off the address once read, so that a
// reload goes on with the kept pool instead of computing the run again.
'use strict';

var BrinemereLinks = (function () {
  // The criteria by the CLI's names, as their numbers in the program.
  const CRITERIA = {
    none: 0, normal: 1, similar: 2, big: 3, hyper: 4, long: 5, straight: 6, opposite: 7, small: 8, still: 9,
    short: 10, crooked: 11,
  };
  const SCHEMES = { primordial: 1, neighborhoods: 2, froggies: 3 };
  const MAX_WHOLE = 4294967295;  // seeds, clock readings and frame counts are 32-bit
  const FRAMES_PER_SLICE = 25;
  const PADDLET_BYTES = 1000;
  // A run's settings (the CLI's --set NAME=VALUE) belong in the recipe after the criterion, as
  // set=NAME:VALUE pairs, once the page and the CLI take them; until then a link holding one is
  // refused rather than computed without it.
  const SETTINGS_KEY = 'set';

  let linkedRecipe = null;  // the recipe the running pool came from (for Share), or null
  let linkedPoolBytes = null;  // the pool file the link's run saved, as the page opened it
  let lastProgress = '';  // the progress line shown last (for the page's test)

  function fragment() { return new URLSearchParams(location.hash.slice(1)); }

  function wholeNumber(text) {
    if (!/^[0-9]{1,10}$/.test(text)) return null;
    const n = Number(text);
    return n <= MAX_WHOLE ? n : null;
  }

  // {seed or clock, scheme, criterion, frames} from a fragment's fields, or {problem}.
  function recipeOf(fields) {
    const recipe = {};
    for (const key of ['seed', 'clock', 'frames']) {
      if (!fields.has(key)) continue;
      recipe[key] = wholeNumber(fields.get(key));
      if (recipe[key] === null) return { problem: key + ' must be a whole number from 0 to ' + MAX_WHOLE };
    }
    if ('seed' in recipe && 'clock' in recipe) return { problem: 'a link gives a seed or a clock, not both' };
    if (fields.has('scheme')) {
      if (!(fields.get('scheme') in SCHEMES)) return { problem: 'unknown fresh start ' + fields.get('scheme') };
      recipe.scheme = fields.get('scheme');
    }
    if (fields.has('criterion')) {
      if (!(fields.get('criterion') in CRITERIA)) return { problem: 'unknown criterion ' + fields.get('criterion') };
      recipe.criterion = fields.get('criterion');
    }
    if (fields.has(SETTINGS_KEY)) return { problem: 'this page does not take settings (set=) yet' };
    if (!('frames' in recipe)) recipe.frames = 0;
    return recipe;
  }

  function isRecipe(fields) {
    return ['seed', 'clock', 'scheme', 'criterion', 'frames'].some(function (key) { return fields.has(key); });
  }

  // The fragment of a recipe, its fields in the order the CLI writes them.
  function recipeFragment(recipe) {
    const parts = [];
    if ('seed' in recipe) parts.push('seed=' + recipe.seed);
    if ('clock' in recipe) parts.push('clock=' + recipe.clock);
    if (recipe.scheme) parts.push('scheme=' + recipe.scheme);
    if (recipe.criterion) parts.push('criterion=' + recipe.criterion);
    parts.push('frames=' + recipe.frames);
    return parts.join('&');
  }

  function describe(recipe) {
    return ('seed' in recipe ? 'seed ' + recipe.seed : 'clock ' + recipe.clock) +
      (recipe.scheme ? ', fresh start ' + recipe.scheme : '') +
      (recipe.criterion ? ', criterion ' + recipe.criterion : '') + ', ' + recipe.frames + ' frames';
  }

  // The page's own address without query or fragment: where a link opens.
  function pageAddress() { return location.origin + location.pathname; }

  function forgetFragment() { history.replaceState(null, '', location.pathname + location.search); }

  function base64url(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function bytesOfBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function nextTask() { return new Promise(function (resolve) { setTimeout(resolve, 0); }); }

  // The link's run, computed before the page starts (the page then opens its pool); the line
  // over the canvas and the status say how far it has come.
  async function computeRecipe(recipe, say) {
    const notice = document.getElementById('notice');
    const seedGiven = 'seed' in recipe ? 1 : 0;
    Module._web_recipe_start(seedGiven, seedGiven ? recipe.seed : (recipe.clock || 0),
      recipe.scheme ? SCHEMES[recipe.scheme] : 0, recipe.criterion ? CRITERIA[recipe.criterion] : -1);
    for (let done = 0; done < recipe.frames;) {
      const slice = Math.min(FRAMES_PER_SLICE, recipe.frames - done);
      Module._web_recipe_frames(slice);
      done += slice;
      const line = 'Computing the linked pool (' + describe(recipe) + '): frame ' + done + ' of ' + recipe.frames + '.';
      notice.textContent = line;
      say(line);
      lastProgress = line;
      await nextTask();
    }
    const path = '/tmp/linked.brm';
    if (!Module.ccall('web_recipe_finish', 'number', ['string'], [path])) return null;
    const files = { pool: Module.FS.readFile(path), families: null };
    if (Module.FS.analyzePath(path + '.families').exists) {
      files.families = Module.FS.readFile(path + '.families');
      Module.FS.unlink(path + '.families');
    }
    Module.FS.unlink(path);
    return files;
  }

  // Before the page starts: what its address's fragment asks for, computed where it is a recipe.
  // Resolves to a function that opens it in the started page (or says why not), or null.
  async function prepare(say) {
    const fields = fragment();
    if (fields.has('paddlet')) {
      const bytes = bytesOfBase64url(fields.get('paddlet'));
      forgetFragment();
      return function (page) {
        if (!bytes || bytes.length !== PADDLET_BYTES) {
          page.say('The paddlet link is damaged (a paddlet is ' + PADDLET_BYTES + ' bytes): the pool runs on.');
          return;
        }
        page.openPaddlet({ name: 'the linked paddlet', bytes: bytes });
      };
    }
    if (!isRecipe(fields)) return null;
    const recipe = recipeOf(fields);
    forgetFragment();
    if (recipe.problem) return function (page) { page.say('The link was not opened: ' + recipe.problem + '.'); };
    const files = await computeRecipe(recipe, say);
    return function (page) {
      if (!files) {
        page.say('The linked pool could not be saved, so it was not opened.');
        return;
      }
      linkedRecipe = recipe;
      linkedPoolBytes = files.pool;
      page.openPool({ name: 'the linked pool (' + describe(recipe) + ')', bytes: files.pool },
        files.families ? { name: 'its families', bytes: files.families } : null);
    };
  }

  // --- sharing ---------------------------------------------------------------------------------

  // The link into the clipboard and, where the system has a share sheet (phones), offered there.
  async function handOver(link, title, say, what) {
    const field = document.getElementById('share-link');
    field.value = link;
    document.getElementById('share-link-line').hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch (error) {
      copied = false;
    }
    say(what + (copied ? ' is in the clipboard' : ' is in the field below the bar (the browser did not let the page copy it)') + '.');
    if (navigator.share) {
      try {
        await navigator.share({ title: title, url: link });
      } catch (error) {
        // The user closed the share sheet: the link stays in the clipboard and the field.
      }
    }
  }

  function chosenRecipe() {
    const form = document.getElementById('share-form');
    const fields = new URLSearchParams();
    fields.set('seed', form.elements.seed.value.trim());
    if (form.elements.scheme.value) fields.set('scheme', form.elements.scheme.value);
    if (form.elements.criterion.value) fields.set('criterion', form.elements.criterion.value);
    fields.set('frames', form.elements.frames.value.trim());
    return recipeOf(fields);
  }

  // The Share dialog starts from the recipe of the pool the page runs when it came from a link.
  function openShareDialog() {
    const form = document.getElementById('share-form');
    const recipe = linkedRecipe || { seed: 1, frames: 3000 };
    form.elements.seed.value = 'seed' in recipe ? recipe.seed : 1;  // a clock reading's run has no seed
    form.elements.scheme.value = recipe.scheme || '';
    form.elements.criterion.value = recipe.criterion || '';
    form.elements.frames.value = recipe.frames;
    document.getElementById('share-problem').textContent = '';
    document.getElementById('share-dialog').showModal();
  }

  function shareRecipe(event, say) {
    event.preventDefault();
    const recipe = chosenRecipe();
    if (recipe.problem) {
      document.getElementById('share-problem').textContent = 'Not a link yet: ' + recipe.problem + '.';
      return;
    }
    document.getElementById('share-dialog').close();
    handOver(pageAddress() + '#' + recipeFragment(recipe), 'A Brinemere pool', say,
      'The link that rebuilds this run (' + describe(recipe) + ')');
  }

  function sharePaddlet(say) {
    if (!window.brinemere) return;
    const path = '/tmp/shared_paddlet.dna';
    if (!Module.ccall('web_save_paddlet', 'number', ['string'], [path])) {
      say('Select a paddlet first (click or tap it), then share it.');
      return;
    }
    const bytes = Module.FS.readFile(path);
    Module.FS.unlink(path);
    handOver(pageAddress() + '#paddlet=' + base64url(bytes), 'A Brinemere paddlet', say,
      'The link that adds the selected paddlet to a pool');
  }

  function listen(say) {
    // A link opened over the running page changes only its fragment: the page starts again from it
    // (the pool is saved on the way out, as on any reload).
    window.addEventListener('hashchange', function () {
      const fields = fragment();
      if (fields.has('paddlet') || isRecipe(fields)) location.reload();
    });
    document.getElementById('share').addEventListener('click', function () { if (window.brinemere) openShareDialog(); });
    document.getElementById('share-paddlet').addEventListener('click', function () { sharePaddlet(say); });
    document.getElementById('share-form').addEventListener('submit', function (event) { shareRecipe(event, say); });
    document.getElementById('share-cancel').addEventListener('click', function () {
      document.getElementById('share-dialog').close();
    });
  }

  return {
    prepare: prepare,
    listen: listen,
    linkedPoolBytes: function () { return linkedPoolBytes; },
    lastProgress: function () { return lastProgress; },
  };
})();
