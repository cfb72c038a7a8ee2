// After one visit the page works without a network, and a new version of the site replaces the
// old one on the visit after the one that found it.
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { cannot, launch, openPage, ready, report, site, startServer, until } from './harness.mjs';

let browser, folder;
before(async () => {
  browser = await launch();
  folder = await mkdtemp(join(tmpdir(), 'sandsynlighed-site-'));
  await cp(site, folder, { recursive: true });
});
after(async () => {
  await browser?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

const controlled = (page) =>
  until(page, async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  });

test('a reload with the server gone shows the page and calculates', async () => {
  const server = await startServer(folder);
  const { page, context, problems } = await openPage(browser, server.url);
  await controlled(page);
  await page.fill('#threshold', '1.96');
  await page.keyboard.press('Enter');
  const online = await report(page);
  // With the server gone nothing answers; where the driver can, the browser is offline too.
  await server.stop();
  if (!cannot('offline')) await context.setOffline(true);
  await page.reload();
  await ready(page);
  await page.fill('#threshold', '1.96');
  await page.keyboard.press('Enter');
  assert.deepEqual(await report(page), online);
  assert.notEqual(online[0], 'MIT-licens');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a new version takes over on the next visit and drops the old copy', async () => {
  const server = await startServer(folder);
  const { page, context } = await openPage(browser, server.url);
  await controlled(page);
  // A new version: another page and another worker.
  const index = join(folder, 'index.html');
  const worker = join(folder, 'sw.js');
  const marker = '<!-- a newer version -->';
  await writeFile(index, (await readFile(index, 'utf8')).replace('</main>', `${marker}</main>`));
  await writeFile(worker, (await readFile(worker, 'utf8')).replace(/const VERSION = "([^"]+)"/, 'const VERSION = "$1-next"'));
  await page.reload();
  await ready(page);
  // This visit found the new worker; the page shown is still the kept one.
  // It fills its own copy, takes over and drops the old copy.
  await until(page, async () => {
    const kept = (await caches.keys()).filter((k) => k.startsWith('sandsynlighed-'));
    return kept.length === 1 && kept[0].endsWith('-next');
  });
  assert.ok(!(await page.content()).includes('a newer version'), 'the kept page on the visit that found it');
  await page.reload();
  await ready(page);
  const seen = await page.content();
  assert.ok(seen.includes('a newer version'), `the new page on the next visit: ${await page.evaluate(async () => {
    const keys = await caches.keys();
    const c = await caches.open(keys[0]);
    const r = await c.match(new URL('index.html', location.href).href);
    return JSON.stringify([keys, navigator.serviceWorker.controller?.scriptURL, r && (await r.text()).includes('newer')]);
  })}`);
  assert.deepEqual(
    (await page.evaluate(() => caches.keys())).filter((k) => k.startsWith('sandsynlighed-')).length,
    1,
  );
  await context.close();
  await server.stop();
});
