// The page: opens a file (picker, drop, paste), shows the picture with zoom and panning, its
// properties, Reiterate and Watch Decode for fractal pictures, and saves it as PNG or BMP.
// All decoding goes through qav.js, the module web developers use.
import {decodeImage, prepare, stopDecoding, watchDecode} from './qav.js';

const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const viewport = $('viewport');

// A frame of Watch Decode stays at least this long, as in the desktop viewer.
const kFrameMilliseconds = 250;
// Zoom steps; Fit may choose any scale between them.
const kZoomSteps = [1 / 16, 1 / 12, 1 / 8, 1 / 6, 1 / 4, 1 / 3, 1 / 2, 2 / 3, 1, 1.5, 2, 3, 4,
  6, 8, 12, 16, 24, 32];
// The busy note shows only for decodes that last long enough to be noticed.
const kBusyDelayMilliseconds = 300;

const state = {
  source: null,     // the File (or Blob) of the shown picture
  name: '',
  picture: null,    // {width, height, data, properties, passes}
  painted: false,   // whether the canvas holds the picture's pixels
  scale: 1,
  fitted: false,
  watch: null,      // {playing, stopRequested, wake}
};

// ---------------------------------------------------------------------------------------------
// Messages and the busy note

function showMessage(title, sentence) {
  $('message-title').textContent = title;
  $('message-sentence').textContent = sentence;
  $('message').hidden = false;
  $('message-close').focus({preventScroll: true});
}

function closeMessage() {
  const hadFocus = $('message').contains(document.activeElement);
  $('message').hidden = true;
  if (hadFocus) viewport.focus({preventScroll: true});
}

function showFailure(error) {
  if (error.name === 'AbortError') return;
  showMessage(error.title || 'The picture cannot be shown', error.message);
}

// Runs a decode with the busy note and its Stop button; Stop ends the worker. Decodes may
// overlap (a save while a re-decode runs): the note stays until the last one ends.
let decodesRunning = 0;
async function whileBusy(name, work) {
  const timer = setTimeout(() => {
    $('busy-name').textContent = name;
    $('busy').hidden = false;
  }, kBusyDelayMilliseconds);
  decodesRunning += 1;
  document.body.classList.add('decoding');
  try {
    return await work();
  } finally {
    clearTimeout(timer);
    decodesRunning -= 1;
    if (!decodesRunning) {
      $('busy').hidden = true;
      document.body.classList.remove('decoding');
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The picture and its zoom

// Puts the pixels on the canvas; false when the browser cannot make a canvas that large (some
// stop at 32767 pixels a side), and the canvas is then left empty.
function paint(picture) {
  canvas.width = picture.width;
  canvas.height = picture.height;
  if (!picture.width || !picture.height) return true;
  try {
    canvas.getContext('2d').putImageData(new ImageData(picture.data, picture.width), 0, 0);
    return canvas.width === picture.width && canvas.height === picture.height;
  } catch {
    return false;
  }
}

function show(picture) {
  state.picture = picture;
  state.painted = paint(picture);
  if (!state.painted) {
    showMessage('The picture cannot be shown here',
        `This browser cannot draw a picture of ${picture.width} x ${picture.height} pixels; ` +
        'Save as BMP still writes it whole.');
  }
  canvas.hidden = false;
  $('hint').hidden = true;
  $('properties').textContent = picture.properties.join('\n');
  $('fractal-tools').hidden = picture.passes === null;
  if (picture.passes !== null) $('passes').value = picture.passes;
  for (const id of ['save-png', 'save-bmp', 'zoom-in', 'zoom-out', 'zoom-actual', 'zoom-fit'])
    $(id).disabled = false;
  applyScale();
  // The time from navigation to the first picture, for the figures.
  if (!performance.getEntriesByName('qav-first-picture').length)
    performance.mark('qav-first-picture');
}

function fitScale() {
  const {width, height} = state.picture;
  if (!width || !height) return 1;
  return Math.min(viewport.clientWidth / width, viewport.clientHeight / height);
}

function applyScale() {
  if (!state.picture) return;
  if (state.fitted) state.scale = fitScale();
  canvas.style.width = `${state.picture.width * state.scale}px`;
  canvas.style.height = `${state.picture.height * state.scale}px`;
  // Enlarged pixels stay sharp squares; reduced pictures are smoothed.
  canvas.classList.toggle('enlarged', state.scale > 1);
  $('zoom-level').textContent = `${Math.round(state.scale * 100)} %`;
}

// Changes the scale keeping the point at the middle of the view where it is.
function zoomTo(scale, fitted = false) {
  if (!state.picture) return;
  const middleX = (viewport.scrollLeft + viewport.clientWidth / 2) / state.scale;
  const middleY = (viewport.scrollTop + viewport.clientHeight / 2) / state.scale;
  state.fitted = fitted;
  state.scale = fitted ? fitScale() : scale;
  applyScale();
  viewport.scrollLeft = middleX * state.scale - viewport.clientWidth / 2;
  viewport.scrollTop = middleY * state.scale - viewport.clientHeight / 2;
}

function zoomStep(direction) {
  const current = state.scale;
  const steps = direction > 0 ? kZoomSteps : [...kZoomSteps].reverse();
  const beyond = (step) => (direction > 0 ? step > current * 1.001 : step < current / 1.001);
  const next = steps.find(beyond);
  if (next !== undefined) zoomTo(next);
}

new ResizeObserver(() => {
  if (state.fitted) applyScale();
}).observe(viewport);

// ---------------------------------------------------------------------------------------------
// Opening, Reiterate and saving

function stem(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

async function openFile(file) {
  if (!file) return;
  await stopWatching();
  closeMessage();
  try {
    const picture = await whileBusy(file.name, () => decodeImage(file, file.name));
    state.source = file;
    state.name = file.name;
    state.fitted = false;
    state.scale = 1;
    document.title = `${file.name} - QAV simple view`;
    show(picture);
    viewport.scrollTo(0, 0);
  } catch (error) {
    showFailure(error);
  }
}

function chosenPasses() {
  const passes = Math.round(Number($('passes').value));
  const within = Math.min(32, Math.max(1, Number.isFinite(passes) ? passes : 1));
  $('passes').value = within;
  return within;
}

async function reiterate() {
  if (!state.picture || state.picture.passes === null) return;
  await stopWatching();
  closeMessage();
  const passes = chosenPasses();
  try {
    show(await whileBusy(state.name, () => decodeImage(state.source, state.name, {passes})));
  } catch (error) {
    showFailure(error);
  }
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

function savePng() {
  if (!state.picture || !state.picture.width) return;
  if (!state.painted) {
    showMessage('Cannot write PNG file', 'This browser cannot draw the picture, so it cannot ' +
        'make its PNG file; Save as BMP writes it whole.');
    return;
  }
  canvas.toBlob((blob) => {
    if (blob) download(blob, `${stem(state.name)}.png`);
    else showMessage('Cannot write PNG file', 'The browser could not make the PNG file.');
  }, 'image/png');
}

// The bitmap is written by the codec from the picture as shown, exactly as File > Save writes it.
async function saveBmp() {
  if (!state.picture) return;
  const passes = state.picture.passes ?? undefined;
  try {
    const {bitmap} = await whileBusy(state.name,
        () => decodeImage(state.source, state.name, {passes, bitmap: true}));
    download(new Blob([bitmap], {type: 'image/bmp'}), `${stem(state.name)}.bmp`);
  } catch (error) {
    showFailure(error);
  }
}

// ---------------------------------------------------------------------------------------------
// Watch Decode: one frame a pass, played, paused and stopped

function updateWatchControls() {
  const watch = state.watch;
  $('watch-play').textContent = watch?.playing ? 'Pause' : (watch ? 'Play' : 'Watch Decode');
  $('watch-play').setAttribute('aria-pressed', watch?.playing ? 'true' : 'false');
  $('watch-stop').disabled = !watch;
  $('reiterate').disabled = Boolean(watch);
  if (!watch) $('watch-pass').textContent = '';
}

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

async function playWatch() {
  if (state.watch) {
    state.watch.playing = !state.watch.playing;
    state.watch.wake?.();
    updateWatchControls();
    return;
  }
  if (!state.picture || state.picture.passes === null) return;
  closeMessage();
  const watch = {playing: true, stopRequested: false, wake: null, done: null};
  state.watch = watch;
  updateWatchControls();
  let finished;
  watch.done = new Promise((resolve) => (finished = resolve));
  try {
    const frames = watchDecode(state.source, state.name, {passes: chosenPasses()});
    for await (const frame of frames) {
      const due = sleep(kFrameMilliseconds);
      show(frame);
      $('watch-pass').textContent = `Pass ${frame.pass} of ${frame.lastPass}`;
      await due;
      while (!watch.playing && !watch.stopRequested)
        await new Promise((resolve) => (watch.wake = resolve));
      if (watch.stopRequested) break;
    }
  } catch (error) {
    showFailure(error);
  } finally {
    state.watch = null;
    updateWatchControls();
    finished();
  }
}

// The picture stays at the pass last shown.
async function stopWatching() {
  const watch = state.watch;
  if (!watch) return;
  watch.stopRequested = true;
  watch.wake?.();
  await watch.done;
}

// ---------------------------------------------------------------------------------------------
// Panning by drag and by keys

let drag = null;
viewport.addEventListener('pointerdown', (event) => {
  if (event.button !== 0 || !state.picture) return;
  drag = {x: event.clientX, y: event.clientY, left: viewport.scrollLeft, top: viewport.scrollTop};
  viewport.setPointerCapture(event.pointerId);
  viewport.classList.add('dragging');
});
viewport.addEventListener('pointermove', (event) => {
  if (!drag) return;
  viewport.scrollLeft = drag.left - (event.clientX - drag.x);
  viewport.scrollTop = drag.top - (event.clientY - drag.y);
});
for (const type of ['pointerup', 'pointercancel']) {
  viewport.addEventListener(type, () => {
    drag = null;
    viewport.classList.remove('dragging');
  });
}

const kPanStep = 48;
const panKeys = {
  ArrowLeft: () => viewport.scrollBy(-kPanStep, 0),
  ArrowRight: () => viewport.scrollBy(kPanStep, 0),
  ArrowUp: () => viewport.scrollBy(0, -kPanStep),
  ArrowDown: () => viewport.scrollBy(0, kPanStep),
  PageUp: () => viewport.scrollBy(0, -viewport.clientHeight * 0.9),
  PageDown: () => viewport.scrollBy(0, viewport.clientHeight * 0.9),
  Home: () => viewport.scrollTo(0, 0),
  End: () => viewport.scrollTo(viewport.scrollWidth, viewport.scrollHeight),
};

const commandKeys = {
  o: () => $('file-input').click(),
  s: savePng,
  b: saveBmp,
  '+': () => zoomStep(1),
  '=': () => zoomStep(1),
  '-': () => zoomStep(-1),
  '1': () => zoomTo(1),
  '0': () => zoomTo(1),
  f: () => zoomTo(1, true),
  r: reiterate,
  w: playWatch,
  ' ': () => state.watch && playWatch(),
};

function escape() {
  if (state.watch) stopWatching();
  else if (document.body.classList.contains('decoding')) stopDecoding();
  else closeMessage();
}

document.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === 'Escape') {
    escape();
    return;
  }
  // Typing into the passes box or pressing a focused button keeps its own keys.
  const target = event.target;
  if (target instanceof HTMLInputElement) {
    if (event.key === 'Enter' && target.id === 'passes') reiterate();
    return;
  }
  const onButton = target instanceof HTMLButtonElement;
  const command = commandKeys[event.key.length === 1 ? event.key.toLowerCase() : event.key];
  if (command && !(onButton && (event.key === ' ' || event.key === 'Enter'))) {
    event.preventDefault();
    command();
    return;
  }
  if (panKeys[event.key] && !onButton) {
    event.preventDefault();
    panKeys[event.key]();
  }
});

// ---------------------------------------------------------------------------------------------
// Files from the picker, from a drop anywhere and from the clipboard

$('open').addEventListener('click', () => $('file-input').click());
$('file-input').addEventListener('change', (event) => {
  openFile(event.target.files[0]);
  event.target.value = '';
});

let dragDepth = 0;
function carriesFiles(event) {
  return [...(event.dataTransfer?.types ?? [])].includes('Files');
}
window.addEventListener('dragenter', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  dragDepth += 1;
  $('drop-overlay').hidden = false;
});
window.addEventListener('dragover', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
window.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) $('drop-overlay').hidden = true;
});
window.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  $('drop-overlay').hidden = true;
  openFile(event.dataTransfer?.files?.[0]);
});
window.addEventListener('paste', (event) => {
  const file = event.clipboardData?.files?.[0];
  if (!file) return;
  event.preventDefault();
  openFile(file);
});

// ---------------------------------------------------------------------------------------------
// Buttons

$('save-png').addEventListener('click', savePng);
$('save-bmp').addEventListener('click', saveBmp);
$('zoom-in').addEventListener('click', () => zoomStep(1));
$('zoom-out').addEventListener('click', () => zoomStep(-1));
$('zoom-actual').addEventListener('click', () => zoomTo(1));
$('zoom-fit').addEventListener('click', () => zoomTo(1, true));
$('reiterate').addEventListener('click', reiterate);
$('watch-play').addEventListener('click', playWatch);
$('watch-stop').addEventListener('click', stopWatching);
$('stop-decoding').addEventListener('click', stopDecoding);
$('message-close').addEventListener('click', closeMessage);

// The codec compiles while a person chooses a file.
prepare();

// Offline use after the first visit; a page opened from the file system simply goes without.
navigator.serviceWorker?.register('./offline.js').catch(() => {});

// For tests and for people who open the page with a file already chosen by another script.
window.qavPage = {openFile, state};
