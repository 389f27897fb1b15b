// qav.js: QAV, Windows bitmap and GIF pictures decoded in the browser by qavshow's own codec
// (WebAssembly), in a worker of its own, so that the page never waits on a decode.
//
//   import {decodeImage} from './qav.js';
//   const {width, height, data, properties} = await decodeImage(bytes, 'photo.qav');
//   context.putImageData(new ImageData(data, width), 0, 0);
//
// The loader is picked as qavshow's File > Open picks it: by the file's first bytes ("QAV", "BM",
// "GIF8"), by its name only where they show no kind of picture. A refused file rejects with a
// QavError whose message is the viewer's sentence; an aborted call rejects with an AbortError.

const kMinPasses = 1;
const kMaxPasses = 32;

// A file the viewer refuses: `message` is its sentence, `title` the heading of its error box
// ("Cannot show QAV file photo.qav").
export class QavError extends Error {
  constructor(title, sentence) {
    super(sentence || title);
    this.name = 'QavError';
    this.title = title;
  }
}

let worker = null;
let nextId = 1;
const pending = new Map();  // id -> {resolve, reject}

function startWorker() {
  worker = new Worker(new URL('./qav-worker.js', import.meta.url), {type: 'module'});
  worker.onmessage = ({data: {id, result, refusal, fatal}}) => {
    const call = pending.get(id);
    pending.delete(id);
    if (refusal) call?.reject(new QavError(refusal.title, refusal.sentence));
    else call?.resolve(result);
    if (fatal) stopWorker(new QavError(refusal.title, refusal.sentence));
  };
  worker.onerror = (event) => {
    event.preventDefault();
    stopWorker(new Error(`The decoder could not start: ${event.message || 'no reason given'}.`));
  };
}

// Ends the worker, with whatever it was decoding; every call waiting on it rejects with
// `reason`. The next call starts a fresh worker.
function stopWorker(reason) {
  if (worker) worker.terminate();
  worker = null;
  const calls = [...pending.values()];
  pending.clear();
  for (const call of calls) call.reject(reason);
}

function abortError() {
  return new DOMException('The decode was stopped.', 'AbortError');
}

// Sends one request and waits for its answer. An abort ends the worker, since a decode cannot
// be interrupted from outside while it runs: every other call waiting on it rejects as well.
function request(message, signal, transfer = []) {
  if (signal?.aborted) return Promise.reject(abortError());
  if (!worker) startWorker();
  const id = message.id ?? nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, {resolve, reject});
    signal?.addEventListener('abort', () => {
      if (pending.has(id)) stopWorker(abortError());
    }, {once: true});
    worker.postMessage({...message, id}, transfer);
  });
}

function checkedPasses(passes) {
  if (passes === undefined || passes === null) return 0;
  if (!Number.isInteger(passes) || passes < kMinPasses || passes > kMaxPasses)
    throw new RangeError(`passes must be a whole number from ${kMinPasses} to ${kMaxPasses}.`);
  return passes;
}

function checkedSource(bytes) {
  // Posting a view copies its whole buffer: a view into a larger buffer gives its own bytes.
  if (bytes instanceof Uint8Array)
    return bytes.byteLength === bytes.buffer.byteLength ? bytes : bytes.slice();
  if (typeof Blob !== 'undefined' && bytes instanceof Blob) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  throw new TypeError('bytes must be a Uint8Array, an ArrayBuffer or a Blob.');
}

function withPixels(result) {
  return {...result, data: new Uint8ClampedArray(result.data.buffer)};
}

// Decodes one picture. options.passes (1..32) decodes a fractal picture with that many passes
// instead of the count its file stores (Effects > Reiterate); other pictures ignore it.
// options.bitmap adds `bitmap`, the picture as a Windows bitmap file exactly as qavshow's
// File > Save and qavconv write it. options.signal (an AbortSignal) stops the decode.
// Resolves to {width, height, data, properties, passes[, bitmap]}: data holds RGBA bytes, top
// row first; properties the six lines of File > Properties; passes the fractal passes shown,
// or null for other pictures.
export async function decodeImage(bytes, name, options = {}) {
  const message = {
    type: 'decode',
    source: checkedSource(bytes),
    name: String(name),
    passes: checkedPasses(options.passes),
    bitmap: Boolean(options.bitmap),
  };
  return withPixels(await request(message, options.signal));
}

// Watch Decode: the frames of a fractal picture from one pass after the grey start to
// options.passes (default: the count its file stores), each the picture a decode with that
// many passes gives. An async iterable of {pass, lastPass, width, height, data, properties};
// each frame is decoded only when asked for, so a consumer that stops asking has paused it.
// Breaking out of the loop, or options.signal, ends it.
export function watchDecode(bytes, name, options = {}) {
  const source = checkedSource(bytes);
  const lastPass = checkedPasses(options.passes);
  const signal = options.signal;
  return {
    async *[Symbol.asyncIterator]() {
      const id = nextId++;
      await request({id, type: 'watch', source, name: String(name), lastPass}, signal);
      try {
        for (;;) {
          const frame = await request({id, type: 'next'}, signal);
          if (frame.done) return;
          yield withPixels(frame);
        }
      } finally {
        if (worker && !signal?.aborted) request({id, type: 'close'}).catch(() => {});
      }
    },
  };
}

// Starts the worker and its codec ahead of the first decode, so that a page can have them
// ready while a person is still choosing a file. Calling it is never needed.
export function prepare() {
  if (!worker) startWorker();
}

// Ends the worker now, whatever it is doing: calls that wait reject with an AbortError. The
// next call starts a new worker; nothing else is lost.
export function stopDecoding() {
  stopWorker(abortError());
}
