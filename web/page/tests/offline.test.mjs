// After one visit the page works without a network. (How a new version takes over:
// updates.test.mjs.)
import assert from 'node:assert/strict';
import { cp, mkdtemp, rm } from 'node:fs/promises';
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
