// The worker that owns the codec: it opens pictures, decodes them again with other pass counts
// and writes them as bitmaps, so that the page never waits on a decode. A page that finds a
// decode taking too long ends this worker and starts another.
//
// Requests: {id, type: 'decode', source, name, passes, bitmap}
//           {id, type: 'watch', source, name, lastPass}, then {id, type: 'next'} for each
//           frame and {id, type: 'close'} when the watcher is done with it.
// `source` is a Uint8Array or a File; answers carry the request's id.
import createQavCodec from './qav-codec.js';

let outOfMemoryRefusal = null;
const codecReady = createQavCodec().then((codec) => {
  // Told before any allocation can fail, while there is memory to tell it.
  outOfMemoryRefusal = {
    title: codec.UTF8ToString(codec._qavweb_out_of_memory_title()),
    sentence: codec.UTF8ToString(codec._qavweb_out_of_memory_sentence()),
  };
  return codec;
});
const watches = new Map();  // id -> {picture, pass, lastPass}

// Copies the file's bytes into the codec and opens them. A file over the size any picture
// takes is not read at all: the codec refuses it by its size alone.
async function openPicture(codec, source, name) {
  const size = source.byteLength ?? source.size;
  let bytes = null;
  if (size <= codec._qavweb_max_file_bytes())
    bytes = source instanceof Uint8Array ? source : new Uint8Array(await source.arrayBuffer());
  const namePointer = allocateString(codec, name);
  const bytesPointer = bytes && bytes.length ? codec._malloc(bytes.length) : 0;
  if (bytes && bytes.length && !bytesPointer) {
    codec._free(namePointer);
    throw outOfMemory();
  }
  if (bytesPointer) codec.HEAPU8.set(bytes, bytesPointer);
  const picture = codec._qavweb_open(bytesPointer, size, namePointer);
  codec._free(bytesPointer);
  codec._free(namePointer);
  if (!picture) throw outOfMemory();
  return picture;
}

function allocateString(codec, text) {
  const length = codec.lengthBytesUTF8(text) + 1;
  const pointer = codec._malloc(length);
  if (!pointer) throw outOfMemory();
  codec.stringToUTF8(text, pointer, length);
  return pointer;
}

function outOfMemory() {
  return outOfMemoryRefusal;
}

function refusalOf(codec, picture) {
  return {
    title: codec.UTF8ToString(codec._qavweb_title(picture)),
    sentence: codec.UTF8ToString(codec._qavweb_sentence(picture)),
  };
}

// The shown picture, copied out of the codec's memory into buffers of its own for transfer.
function pictureOf(codec, picture) {
  const width = codec._qavweb_width(picture);
  const height = codec._qavweb_height(picture);
  const rgba = codec._qavweb_rgba(picture);
  return {
    width,
    height,
    data: codec.HEAPU8.slice(rgba, rgba + width * height * 4),
    properties: codec.UTF8ToString(codec._qavweb_properties(picture)).trimEnd().split('\n'),
    passes: codec._qavweb_passes(picture) || null,
  };
}

function bitmapFileOf(codec, picture) {
  const file = codec._qavweb_bitmap_file(picture);
  const size = codec._qavweb_bitmap_file_size(picture);
  if (!file && size) throw outOfMemory();
  return codec.HEAPU8.slice(file, file + size);
}

function reiterate(codec, picture, passes) {
  if (!codec._qavweb_reiterate(picture, passes)) throw refusalOf(codec, picture);
}

async function decode(codec, {source, name, passes, bitmap}) {
  const picture = await openPicture(codec, source, name);
  try {
    if (!codec._qavweb_shown(picture)) throw refusalOf(codec, picture);
    if (passes && codec._qavweb_passes(picture) && passes !== codec._qavweb_passes(picture))
      reiterate(codec, picture, passes);
    const result = pictureOf(codec, picture);
    if (bitmap) result.bitmap = bitmapFileOf(codec, picture);
    return result;
  } finally {
    codec._qavweb_close(picture);
  }
}

async function startWatch(codec, id, {source, name, lastPass}) {
  const picture = await openPicture(codec, source, name);
  // A picture that is not fractal is refused by the re-decode itself, in its own words.
  if (!codec._qavweb_shown(picture) || !codec._qavweb_reiterate(picture, 1)) {
    const refusal = refusalOf(codec, picture);
    codec._qavweb_close(picture);
    throw refusal;
  }
  watches.set(id, {picture, pass: 0, lastPass: lastPass || codec._qavweb_passes(picture)});
  return {lastPass: watches.get(id).lastPass};
}

// The next frame of a watch: the picture after one more pass, decoded from the grey start as
// Reiterate decodes it; done after the last pass.
function nextFrame(codec, id) {
  const watch = watches.get(id);
  if (!watch || watch.pass >= watch.lastPass) return {done: true};
  watch.pass += 1;
  reiterate(codec, watch.picture, watch.pass);
  return {...pictureOf(codec, watch.picture), pass: watch.pass, lastPass: watch.lastPass};
}

function closeWatch(codec, id) {
  const watch = watches.get(id);
  if (watch) codec._qavweb_close(watch.picture);
  watches.delete(id);
  return {done: true};
}

async function answer(request) {
  const codec = await codecReady;
  switch (request.type) {
    case 'decode': return decode(codec, request);
    case 'watch': return startWatch(codec, request.id, request);
    case 'next': return nextFrame(codec, request.id);
    case 'close': return closeWatch(codec, request.id);
    default: throw {title: 'Unknown request', sentence: `The worker knows no "${request.type}".`};
  }
}

// Requests are answered one at a time, in order, so a watch's frames never overtake each other.
let queue = Promise.resolve();
self.onmessage = ({data: request}) => {
  queue = queue.then(async () => {
    try {
      const result = await answer(request);
      const transfer = [result.data?.buffer, result.bitmap?.buffer].filter(Boolean);
      self.postMessage({id: request.id, result}, transfer);
    } catch (failure) {
      // Anything but a refusal is a fault inside the codec, after which it cannot be trusted:
      // the module is told to start a fresh worker.
      const fatal = !(failure && failure.title !== undefined);
      const refusal = fatal ?
        {title: 'The picture cannot be decoded', sentence: String(failure)} : failure;
      self.postMessage({id: request.id, refusal, fatal});
    }
  });
};
