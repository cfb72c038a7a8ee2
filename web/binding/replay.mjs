// Every file named is sent, its bytes as they are, through core.mjs's raw call as the request of
// calculate and then of find; the answers' bytes, and the numbers calculate's picture points into,
// are printed as binding_replay (replay.cpp) prints the native binding's:
//
//   <file name> TAB calculate|find TAB <answer>
//   <file name> TAB numbers TAB <count> <FNV-1a of them in 1024ths of a pixel, 16 hex digits>
//
//   node web/binding/replay.mjs <folder of the built core.mjs> FILE...
import { readFileSync } from 'node:fs';
import { basename, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [folder, ...files] = process.argv.slice(2);
if (!folder) throw new Error('usage: node replay.mjs <folder of the built core.mjs> FILE...');
const { loadCore } = await import(pathToFileURL(resolve(folder, 'core.mjs')).href);
const core = await loadCore();

// How many numbers an answer's parts reach into: the largest at + count * row.
function numbersUsed(answer) {
  let used = 0;
  for (const [, at, count, row] of answer.matchAll(/\{"at":(\d+),"count":(\d+),"row":(\d+)\}/g)) {
    used = Math.max(used, Number(at) + Number(count) * Number(row));
  }
  return used;
}

// As replay.cpp: each number in 1024ths (rounded half away from zero, as llround), as the 8
// bytes of a 64-bit integer, low byte first.
function digest(numbers) {
  let h = 14695981039346656037n;
  for (const number of numbers) {
    const scaled = number * 1024;
    let units = BigInt.asUintN(64, BigInt(Math.sign(scaled) * Math.round(Math.abs(scaled))));
    for (let byte = 0; byte < 8; ++byte) {
      h ^= units & 0xffn;
      h = (h * 1099511628211n) & 0xffffffffffffffffn;
      units >>= 8n;
    }
  }
  return h.toString(16).padStart(16, '0');
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const lines = [];
for (const file of files) {
  const request = new Uint8Array(readFileSync(file));
  const name = basename(file);
  for (const call of ['calculate', 'find']) {
    const answer = core.answerBytes(call, request);
    lines.push(encoder.encode(`${name}\t${call}\t`), answer, encoder.encode('\n'));
    if (call === 'calculate') {
      const used = numbersUsed(decoder.decode(answer));
      lines.push(encoder.encode(`${name}\tnumbers\t${used} ${digest(core.numbers(used))}\n`));
    }
  }
}
process.stdout.write(Buffer.concat(lines));
