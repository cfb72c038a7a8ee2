// Every file named is sent, its bytes as they are, through core.mjs's raw call as the request of
// calculate and then of find; the answers' bytes are printed as binding_replay (replay.cpp) prints
// the native binding's:
//
//   <file name> TAB calculate|find TAB <answer>
//
//   node web/binding/replay.mjs <folder of the built core.mjs> FILE...
import { readFileSync } from 'node:fs';
import { basename, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [folder, ...files] = process.argv.slice(2);
if (!folder) throw new Error('usage: node replay.mjs <folder of the built core.mjs> FILE...');
const { loadCore } = await import(pathToFileURL(resolve(folder, 'core.mjs')).href);
const core = await loadCore();

const encoder = new TextEncoder();
const lines = [];
for (const file of files) {
  const request = new Uint8Array(readFileSync(file));
  for (const call of ['calculate', 'find']) {
    lines.push(encoder.encode(`${basename(file)}\t${call}\t`), core.answerBytes(call, request),
               encoder.encode('\n'));
  }
}
process.stdout.write(Buffer.concat(lines));
