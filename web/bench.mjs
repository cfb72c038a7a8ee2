// Benchmarks of the page in headless chromium (not tests): navigation to a form that takes input,
// Enter to the drawn report, and the bytes a first visit transfers.
//   node web/bench.mjs            (after bash scripts/web.sh build)
import { launch, openPage, startServer } from './page/tests/harness.mjs';

const RUNS = 20;
const ENTERS = 400;
const server = await startServer();
const browser = await launch();
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];

const ready = [];
let bytes = 0;
for (let run = 0; run < RUNS; run++) {
  const context = await browser.newContext();
  const page = await context.newPage();
  let transferred = 0;
  const client = await context.newCDPSession(page);
  await client.send('Network.enable');
  client.on('Network.loadingFinished', (e) => (transferred += e.encodedDataLength));
  await page.goto(server.url);
  await page.waitForSelector('html[data-ready="true"]');
  ready.push(await page.evaluate(() => performance.getEntriesByName('form-ready')[0].startTime));
  // What the service worker fetches for its copy counts too.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(300);
  if (run === 0) bytes = transferred;
  await context.close();
}

const { page, context } = await openPage(browser, server.url);
await page.fill('#threshold', '1.96');
const enter = await page.evaluate((count) => {
  const form = document.getElementById('form');
  const times = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    form.requestSubmit();
    times.push(performance.now() - start);
  }
  return times;
}, ENTERS);
await context.close();
await browser.close();
await server.stop();

console.log(`navigation to a form that takes input: median ${quantile(ready, 0.5).toFixed(0)} ms, slowest ${Math.max(...ready).toFixed(0)} ms (${RUNS} visits; goal <= 300 ms)`);
console.log(`Enter to the drawn report (normal 0 1 1.96): median ${quantile(enter, 0.5).toFixed(3)} ms, 95th percentile ${quantile(enter, 0.95).toFixed(3)} ms (${ENTERS} runs; goal <= 2 ms)`);
console.log(`bytes transferred on a first visit: ${(bytes / 1024).toFixed(1)} KiB (goal <= 300 KiB)`);
