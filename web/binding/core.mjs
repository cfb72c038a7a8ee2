// The calculation core for the web page and for node: the WebAssembly module built from stats/,
// core/ and web/binding/, which lies beside this file. Every figure, text and message comes from
// the module; this file only hands it each request as JSON text and reads its JSON answer.
//
//   import { loadCore } from './core.mjs';
//   const core = await loadCore();
//   core.table(); core.calculate({...}); core.find({...});
//
// The requests and answers are written down once, as a JSON schema: contract.schema.json beside
// this file in the sources (web/binding/). The module reads a request strictly and answers
// {status: "error", message} for one it cannot read; nothing here completes or corrects a request.
import createSandsynlighedCore from './sandsynlighed-core.mjs';

const moduleUrl = new URL('./sandsynlighed-core.wasm', import.meta.url);

// The module's bytes, read by this file rather than by the glue: the glue's own loading differs
// between emscripten releases and, under node, would fetch a file path.
async function moduleBytes() {
  const { readFile } = await import('node:fs/promises');
  return readFile(moduleUrl);
}

// A download that makes no progress for this long has failed: a network that stalls (a phone
// between cells, a server that sends the headers and then nothing) would otherwise leave the
// start waiting for ever. A slow download that keeps coming is never cut off.
export const STALL_MS = 15000;

// The response's body as it arrives, failing once it has stood still for `stallMs`; `stalled`
// aborts the request itself.
function watched(response, stallMs, stalled) {
  const reader = response.body.getReader();
  let timer;
  const body = new ReadableStream({
    async pull(controller) {
      const stall = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${moduleUrl}: no data for ${stallMs} ms`)), stallMs);
      });
      try {
        const { done, value } = await Promise.race([reader.read(), stall]);
        if (done) controller.close();
        else controller.enqueue(value);
      } catch (error) {
        stalled();
        controller.error(error);
        throw error;
      } finally {
        clearTimeout(timer);
      }
    },
    cancel: (reason) => reader.cancel(reason),
  });
  return new Response(body, { status: response.status, headers: response.headers });
}

// In a browser the module is compiled while it downloads, where the server names its type (a
// compiler reading a stream insists on that), and after the download where it does not.
async function compiledModule(stallMs) {
  const abort = new AbortController();
  const waiting = setTimeout(() => abort.abort(new Error(`${moduleUrl}: no answer for ${stallMs} ms`)), stallMs);
  let response;
  try {
    response = await fetch(moduleUrl, { signal: abort.signal });
  } finally {
    clearTimeout(waiting);
  }
  if (!response.ok) {
    throw new Error(`${moduleUrl}: ${response.status} ${response.statusText}`);
  }
  const type = response.headers.get('Content-Type') ?? '';
  const body = response.body ? watched(response, stallMs, () => abort.abort()) : response;
  if (typeof WebAssembly.compileStreaming === 'function' && /^application\/wasm\b/i.test(type)) {
    return WebAssembly.compileStreaming(body);
  }
  return WebAssembly.compile(await body.arrayBuffer());
}

// The glue over the compiled module. The glue never settles its promise when instantiation fails
// in an instantiateWasm of its caller's, so that failure is raced against it.
async function instantiate(stallMs) {
  if (moduleUrl.protocol === 'file:') {
    return createSandsynlighedCore({ wasmBinary: await moduleBytes() });
  }
  const compiled = await compiledModule(stallMs);
  let failed;
  const failure = new Promise((_, reject) => (failed = reject));
  const instantiateWasm = (imports, done) => {
    WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled), failed);
    return {};
  };
  return Promise.race([createSandsynlighedCore({ instantiateWasm }), failure]);
}

// The answer when the module has no memory left for the request itself, as the module gives it
// when it has none left for its answer.
const outOfMemory = new TextEncoder().encode('{"status":"error","message":"out of memory"}');

// Calls the exported C function `name` of `wasm` with a request (a string, sent as UTF-8, or bytes
// sent as they are) as a C string, and returns the bytes of its answer. A NUL byte ends the request
// for the module, as for any C caller.
export function answerBytes(wasm, name, request) {
  const bytes = typeof request === 'string' ? new TextEncoder().encode(request) : request;
  const pointer = wasm._malloc(bytes.length + 1);
  if (pointer === 0) return outOfMemory.slice();
  try {
    wasm.HEAPU8.set(bytes, pointer);
    wasm.HEAPU8[pointer + bytes.length] = 0;
    return cString(wasm, wasm[name](pointer));
  } finally {
    wasm._free(pointer);
  }
}

// The bytes of the C string at `pointer`. The memory may have grown during the call that gave it,
// so HEAPU8 is read afresh.
function cString(wasm, pointer) {
  const heap = wasm.HEAPU8;
  return heap.slice(pointer, heap.indexOf(0, pointer));
}

// `stallMs`: how long the module's download may stand still before the load fails.
export async function loadCore({ stallMs = STALL_MS } = {}) {
  const wasm = await instantiate(stallMs);
  const decoder = new TextDecoder();
  const call = (name, request) => JSON.parse(decoder.decode(answerBytes(wasm, name, request)));

  // The picture's points come as numbers in the module's memory, not as text: each
  // {at, count, row} becomes `count` rows of `row` numbers. Read at once, before the next call
  // reuses the memory.
  function rows(numbers, { at, count, row }) {
    const result = new Array(count);
    for (let i = 0, k = at; i < count; ++i, k += row) {
      result[i] = row === 2 ? [numbers[k], numbers[k + 1]] : Array.from(numbers.subarray(k, k + row));
    }
    return result;
  }
  function readPicture(picture) {
    // One view of the module's numbers for the whole picture: the memory does not move between
    // the call and this.
    const numbers = new Float64Array(wasm.HEAPF64.buffer, wasm._sandsynlighed_numbers());
    for (const item of picture.items) if (item.points) item.points = rows(numbers, item.points);
  }

  // Read when first asked: the page builds from the table its build wrote, and never asks.
  let table = null;
  const readTable = () => (table ??= JSON.parse(decoder.decode(cString(wasm, wasm._sandsynlighed_table()))));

  return {
    table: () => structuredClone(readTable()),
    /**
     * OK.
     * @param {object} request  a calculateRequest of contract.schema.json
     * @returns {object}  a calculateAnswer of contract.schema.json
     */
    calculate(request) {
      const answer = call('_sandsynlighed_calculate', JSON.stringify(request));
      if (answer.picture) readPicture(answer.picture);
      return answer;
    },
    /**
     * Find grænseværdi….
     * @param {object} request  a findRequest of contract.schema.json
     * @returns {object}  a findAnswer of contract.schema.json
     */
    find(request) {
      return call('_sandsynlighed_find', JSON.stringify(request));
    },
    /**
     * The answer of "calculate" or "find" to a request's text as it is, unread by this file: a
     * string (sent as UTF-8) or bytes (sent as they are, invalid UTF-8 included). Gives the
     * answer's bytes.
     * @param {'calculate'|'find'} name
     * @param {string|Uint8Array} request
     * @returns {Uint8Array}
     */
    answerBytes: (name, request) => answerBytes(wasm, `_sandsynlighed_${name}`, request),
    /**
     * The first `count` numbers of the last answer's picture as the module holds them, copied: for
     * a raw answer, whose {at, count, row} point into them.
     * @param {number} count
     * @returns {Float64Array}
     */
    numbers: (count) => new Float64Array(wasm.HEAPF64.buffer, wasm._sandsynlighed_numbers(),
                                         count).slice(),
  };
}
