// The web page's calls inside WebAssembly under node, through core.mjs as the page
// makes them (texts into the module, its JSON parsed): each request of requests.tsv timed as
// binding_bench.cpp times it natively. Prints "name<TAB>nanoseconds per call", the median of
// 15 rounds of about 10 ms.
//
//   node bench/wasm/bench.mjs bench/wasm/requests.tsv <folder of the built core.mjs>
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [requestsFile, coreFolder] = process.argv.slice(2);
const { loadCore } = await import(pathToFileURL(resolve(coreFolder, 'core.mjs')).href);
const core = await loadCore();

const requests = readFileSync(requestsFile, 'utf8')
  .split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => {
    const [name, call, distribution, first, second, value, tail, correlation] = line.split('\t');
    // requests.tsv leaves the second field empty where the distribution has one field.
    const fields = second === '' ? [first] : [first, second];
    return { name, call, distribution, fields, value, tail,
             correlation: correlation === '1' };
  });
if (requests.length === 0) throw new Error(`no requests in ${requestsFile}`);

function run(r) {
  if (r.call === 'find') {
    return core.find({ distribution: r.distribution, fields: r.fields, separator: '.',
                       correlation: r.correlation, tail: r.tail, probability: r.value });
  }
  return core.calculate({ distribution: r.distribution, fields: r.fields, threshold: r.value,
                          upper: '', separator: '.', correlation: r.correlation,
                          device: { width: 1080, height: 540, ratio: 3 } });
}

function seconds(r, calls) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < calls; ++i) run(r);
  return Number(process.hrtime.bigint() - start) / 1e9;
}

for (const r of requests) {
  const answer = run(r);
  if (answer.status !== 'ok') throw new Error(`${r.name} does not succeed: ${JSON.stringify(answer)}`);
  for (let i = 0; i < 20; ++i) run(r); // let the engine compile the hot code first
  const one = Math.max(seconds(r, 1), 1e-7);
  const calls = Math.max(1, Math.floor(0.01 / one));
  const perCall = [];
  for (let round = 0; round < 15; ++round) perCall.push(seconds(r, calls) / calls);
  perCall.sort((a, b) => a - b);
  console.log(`${r.name}\t${(perCall[7] * 1e9).toFixed(0)}`);
}
