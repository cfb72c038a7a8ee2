// The calculation core for the web page and for node: the WebAssembly module built from stats/,
// core/ and web/binding/, which lies beside this file. Every figure, text and message comes from
// the module; this file only hands it the fields' texts and reads its JSON answer.
//
//   import { loadCore } from './core.mjs';
//   const core = await loadCore();
//   core.table(); core.calculate({...}); core.find({...});
//
// The contract of the three calls is in docs/ARCHITECTURE.md.
import createSandsynlighedCore from './sandsynlighed-core.mjs';

const moduleUrl = new URL('./sandsynlighed-core.wasm', import.meta.url);

// The module's bytes, read by this file rather than by the glue: the glue's own loading differs
// between emscripten releases and, under node, would fetch a file path.
async function moduleBytes() {
  if (moduleUrl.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(moduleUrl);
  }
  const response = await fetch(moduleUrl);
  if (!response.ok) {
    throw new Error(`${moduleUrl}: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

const tails = { '<': 0, '2*': 1, '>': 2 };

export async function loadCore() {
  const wasm = await createSandsynlighedCore({ wasmBinary: await moduleBytes() });

  // Calls an exported function with string arguments (UTF-8 in the module's memory) and
  // numbers as they are, and parses the JSON it returns.
  function call(name, ...args) {
    const allocated = [];
    try {
      const passed = args.map((arg) => {
        if (typeof arg !== 'string') return arg;
        const size = wasm.lengthBytesUTF8(arg) + 1;
        const pointer = wasm._malloc(size);
        allocated.push(pointer);
        wasm.stringToUTF8(arg, pointer, size);
        return pointer;
      });
      return JSON.parse(wasm.UTF8ToString(wasm[name](...passed)));
    } finally {
      allocated.forEach((pointer) => wasm._free(pointer));
    }
  }

  // The picture's points come as whole numbers in the module's memory, not as text: each
  // {at, count, row} becomes `count` rows of `row` numbers. Read at once, before the next call
  // reuses the memory.
  function rows({ at, count, row }) {
    const numbers = new Float64Array(wasm.HEAPF64.buffer, wasm._sandsynlighed_numbers(),
                                     at + count * row);
    const result = [];
    for (let i = at; i < at + count * row; i += row) result.push(Array.from(numbers.subarray(i, i + row)));
    return result;
  }
  function readPicture(picture) {
    for (const stroke of picture.strokes) stroke.points = rows(stroke.points);
  }

  const table = call('_sandsynlighed_table');
  const text = (value) => (value === undefined || value === null ? '' : String(value));

  return {
    table: () => structuredClone(table),
    calculate({ distribution, fields = [], threshold, separator = '.', correlation = false,
                samples = 100 }) {
      const answer = call('_sandsynlighed_calculate', text(distribution), text(fields[0]),
                          text(fields[1]), text(threshold), text(separator),
                          correlation ? 1 : 0, samples | 0);
      if (answer.picture) readPicture(answer.picture);
      return answer;
    },
    find({ distribution, fields = [], correlation = false, separator = '.', tail, probability }) {
      if (!(tail in tails)) throw new RangeError(`tail must be "<", "2*" or ">", not ${tail}`);
      return call('_sandsynlighed_find', text(distribution), text(fields[0]), text(fields[1]),
                  text(separator), correlation ? 1 : 0, tails[tail], text(probability));
    },
  };
}
