// Benchmarks of the page in headless chromium (not tests): navigation to a form that takes input,
// on a first visit and on a repeat visit from the service worker, each beside a plain HTML page
// with the same controls and one module script served by the same server in the same run; Enter
// to the drawn report on a phone's canvas 1080 device pixels wide at ratio 3, and the size of the
// core's answer for it; the bytes a first visit transfers; and a slow phone's first visit, from
// navigation to the first report with 1.96 and Enter typed as soon as the field takes keys, the
// site served as it is and compressed as a static host serves it.
//   node web/bench.mjs            (after bash scripts/web.sh build)
import { cp, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, site, startServer } from './page/tests/harness.mjs';
import { builtCore } from './page/tests/built.mjs';

const RUNS = 20;
const PHONE_RUNS = 9;
// The slow phone: 150 ms latency, 1.6 Mbit/s down and 750 kbit/s up, the processor 4 times slower.
const PHONE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const PHONE_CPU = 4;
const ENTERS = 400;
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
const median = (values) => quantile(values, 0.5);

// The plain page: the form's controls written out in HTML, one module that lets them take input.
const core = await builtCore(site);
const table = core.table();
const plainPage = `<!doctype html>
<html lang="da"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Beregning af sandsynlighed</title><script type="module" src="plain.mjs"></script></head>
<body><main><h1>Beregning af sandsynlighed</h1><form><fieldset><legend>Fordeling</legend>
${table.rows
  .map((row, i) => `<div><label><input type="radio" name="distribution" value="${row.key}"${i ? '' : ' checked'}>${row.label.text}</label>${row.fields.map((f) => `<input type="text" aria-label="${f.name}">`).join('')}</div>`)
  .join('\n')}
</fieldset><label for="threshold">Grænseværdi = </label><input id="threshold" type="text" disabled>
<button disabled>OK</button><button type="button" disabled>Find grænseværdi…</button></form>
<canvas></canvas><div role="status">${table.texts.notice.map((panel) => `<span>${panel}</span>`).join('')}</div></main></body></html>
`;
const plainModule = `for (const control of document.querySelectorAll('[disabled]')) control.disabled = false;
document.getElementById('threshold').focus();
document.documentElement.dataset.ready = 'true';
performance.mark('form-ready');
`;

const root = await mkdtemp(join(tmpdir(), 'sandsynlighed-bench-'));
await cp(site, join(root, 'page'), { recursive: true });
await mkdir(join(root, 'plain'), { recursive: true });
await writeFile(join(root, 'plain', 'index.html'), plainPage);
await writeFile(join(root, 'plain', 'plain.mjs'), plainModule);

const server = await startServer(root);
const browser = await launch();
const formReady = (page) =>
  page.evaluate(async () => {
    while (!performance.getEntriesByName('form-ready').length) await new Promise((r) => setTimeout(r, 5));
    return performance.getEntriesByName('form-ready')[0].startTime;
  });

// One visit and one repeat visit of each page, alternating, each in a fresh profile.
const times = { page: { first: [], repeat: [] }, plain: { first: [], repeat: [] } };
let bytes = 0;
for (let run = 0; run < RUNS; run++) {
  for (const name of ['page', 'plain']) {
    const context = await browser.newContext();
    const page = await context.newPage();
    let transferred = 0;
    if (name === 'page' && run === 0) {
      const client = await context.newCDPSession(page);
      await client.send('Network.enable');
      client.on('Network.loadingFinished', (e) => (transferred += e.encodedDataLength));
    }
    await page.goto(`${server.url}${name}/`);
    times[name].first.push(await formReady(page));
    if (name === 'page') {
      // The repeat visit comes from the service worker, once it holds its copy.
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
      });
    }
    await page.waitForTimeout(300);
    if (name === 'page' && run === 0) bytes = transferred;
    await page.goto('about:blank');
    await page.goto(`${server.url}${name}/`);
    times[name].repeat.push(await formReady(page));
    await context.close();
  }
}

// One first visit of the slow phone: the time from navigation to the first report, and the bytes
// it transferred.
async function phoneVisit(url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  let transferred = 0;
  await cdp.send('Network.enable');
  cdp.on('Network.loadingFinished', (e) => (transferred += e.encodedDataLength));
  cdp.on('Network.responseReceived', ({ response }) => {
    const encoding = Object.entries(response.headers).find(([name]) => name.toLowerCase() === 'content-encoding');
    if (encoding) encodings.add(encoding[1]);
  });
  await cdp.send('Network.emulateNetworkConditions', PHONE);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: PHONE_CPU });
  const raw = page.native.page;
  await raw.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const first = document.getElementById('figure-0');
      new MutationObserver(() => {
        if (/0[.,]97500/.test(first.textContent)) window.firstReport ??= performance.now();
      }).observe(first, { childList: true, characterData: true, subtree: true });
    });
  });
  await raw.goto(url, { waitUntil: 'commit' });
  await raw.waitForFunction(() => document.activeElement?.id === 'threshold', null, { polling: 10 });
  await raw.keyboard.type('1.96');
  await raw.keyboard.press('Enter');
  const time = await (await raw.waitForFunction(() => window.firstReport, null, { polling: 10, timeout: 30000 })).jsonValue();
  // What the visit asks for after its report (the icons, the manifest) counts as well.
  await page.waitForTimeout(1500);
  await context.close();
  return { time, transferred };
}

const phone = { plain: [], compressed: [] };
const encodings = new Set();
const compressedServer = await startServer(root, { SERVE_COMPRESS: '1' });
for (let run = 0; run < PHONE_RUNS; run++) {
  phone.plain.push(await phoneVisit(`${server.url}page/`));
  phone.compressed.push(await phoneVisit(`${compressedServer.url}page/`));
}
await compressedServer.stop();

// A phone's width whose canvas (the page's width less its margins) is 360 CSS pixels.
const { page, context } = await openPage(browser, `${server.url}page/`,
                                         { viewport: { width: 384, height: 800 }, deviceScaleFactor: 3 });
const device = await page.$eval('#drawing', (c) => ({ width: c.width, height: c.height, ratio: devicePixelRatio }));
await page.fill('#threshold', '1.96');
const enter = await page.evaluate((count) => {
  const form = document.getElementById('form');
  const took = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    form.requestSubmit();
    took.push(performance.now() - start);
  }
  return took;
}, ENTERS);
await context.close();
await browser.close();
await server.stop();
await rm(root, { recursive: true, force: true });

const ms = (v) => `${v.toFixed(0)} ms`;
for (const [visit, goal] of [['first', 1.5], ['repeat', 1.2]]) {
  const ours = median(times.page[visit]);
  const plain = median(times.plain[visit]);
  console.log(
    `navigation to a form that takes input, ${visit} visit${visit === 'repeat' ? ' (the page from its service worker)' : ''}: ` +
      `page median ${ms(ours)} (slowest ${ms(Math.max(...times.page[visit]))}), plain form median ${ms(plain)}, ` +
      `ratio ${(ours / plain).toFixed(2)} (goal <= ${goal}; ${RUNS} visits each, alternating)`,
  );
}
const answer = core.answerBytes('calculate', JSON.stringify({
  distribution: 'normal', fields: ['0', '1'], threshold: '1.96', upper: '', separator: '.', correlation: false,
  device }));
// The bytes of a report, not of a refusal of the request.
const { status } = JSON.parse(new TextDecoder().decode(answer));
if (status !== 'ok') throw new Error(`the bench's request was answered ${status}`);
console.log(`Enter to the drawn report (normal 0 1 1.96, canvas ${device.width} x ${device.height} at ratio ${device.ratio}): median ${quantile(enter, 0.5).toFixed(3)} ms, 95th percentile ${quantile(enter, 0.95).toFixed(3)} ms (${ENTERS} runs; goal <= 2 ms)`);
console.log(`the core's answer for it: ${answer.length} bytes`);
console.log(`bytes transferred on a first visit: ${(bytes / 1024).toFixed(1)} KiB (goal <= 300 KiB)`);
for (const [served, goal] of [['plain', 'no slower than 1400 ms'], ['compressed', '<= 1000 ms']]) {
  const visits = phone[served];
  const times = visits.map((v) => v.time);
  console.log(
    `slow phone (${PHONE.latency} ms, ${PHONE.downloadThroughput * 8 / 1e6} Mbit/s, processor ${PHONE_CPU}x slower), ` +
      `served ${served === 'plain' ? 'as it is' : `compressed (${[...encodings].join(', ')})`}: navigation to the first report, typed at once, ` +
      `median ${ms(median(times))} (slowest ${ms(Math.max(...times))}; goal ${goal}; ${PHONE_RUNS} visits), ` +
      `${(median(visits.map((v) => v.transferred)) / 1024).toFixed(1)} KiB transferred`,
  );
}
