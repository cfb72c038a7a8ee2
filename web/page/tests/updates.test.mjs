// A new version of the site never mixes with the old one: a page open, or still starting, while
// the new version is published goes on with its own files; the next load is wholly new; two
// copies under different paths keep their own offline copies side by side. Service workers are
// driven here through the page's own navigator.serviceWorker and caches.
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, openPage, ready, report, site, startServer, until } from './harness.mjs';
import { versionFolder } from './built.mjs';

// The test server's hold on a file, to keep a page starting.
process.env.SERVE_CONTROL = '1';

let browser;
const made = [];
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  for (const folder of made) await rm(folder, { recursive: true, force: true });
});

async function copyOfSite(parent) {
  const folder = parent ?? (await mkdtemp(join(tmpdir(), 'sandsynlighed-updates-')));
  if (!parent) made.push(folder);
  await cp(site, folder, { recursive: true });
  return { folder, version: versionFolder(folder) };
}

// Publishes over `folder` what the build writes for a changed module: a new version folder, then
// the page, manifest and worker that name it; the old folder stays or goes as the host keeps it.
async function publish(folder, from, tag, { keepOld }) {
  const to = `${from.slice(0, 12)}${tag}`;
  await cp(join(folder, from), join(folder, to), { recursive: true });
  const app = join(folder, to, 'app.mjs');
  await writeFile(app, `${await readFile(app, 'utf8')}\ndocument.documentElement.dataset.published = '${tag}';\n`);
  for (const name of ['manifest.webmanifest', 'index.html', 'sw.js']) {
    const file = join(folder, name);
    let text = (await readFile(file, 'utf8')).replaceAll(from, to);
    if (name === 'sw.js') text = text.replace(/const VERSION = "([^"]+)"/, `const VERSION = "$1-${tag}"`);
    await writeFile(file, text);
  }
  if (!keepOld) await rm(join(folder, from), { recursive: true });
  return to;
}

// The version folders a page's document and every file it loaded came from.
const foldersSeen = (page) =>
  page.evaluate(() => {
    const base = new URL('./', location.href).pathname;
    const urls = [...document.querySelectorAll('script[src], link[href]')]
      .map((e) => e.src || e.href)
      .concat(performance.getEntriesByType('resource').map((r) => r.name));
    const folders = new Set();
    for (const url of urls) {
      const path = new URL(url, location.href).pathname;
      if (!path.startsWith(base)) continue;
      const rest = path.slice(base.length).split('/');
      if (rest.length > 1) folders.add(rest[0]);
    }
    return [...folders].sort();
  });

const ourCaches = (page) =>
  page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith(`sandsynlighed ${new URL('./', location.href).pathname} `)));

const controlled = (page) =>
  until(page, async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  });

// The newest worker found, installed and active, with nothing waiting behind it, and `count`
// copies of the site kept.
async function updated(page, count) {
  for (let i = 0; i < 150; i++) {
    const [settled, kept] = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update().catch(() => {});
      const settled = !registration.installing && !registration.waiting && registration.active?.state === 'activated';
      return [settled, (await caches.keys()).filter((k) => k.startsWith('sandsynlighed ')).length];
    });
    if (settled && kept === count) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`no new version settled with ${count} copies kept`);
}

async function calculates(page) {
  await page.fill('#threshold', '1.96');
  await page.keyboard.press('Enter');
  assert.deepEqual(await report(page), [' <: 0.97500', ' 2*: 0.05000', ' >: 0.02500']);
}

test('a version published while a page is open: the page goes on, the next load is wholly new', async () => {
  const { folder, version: first } = await copyOfSite();
  const server = await startServer(folder);
  const { page, context, problems } = await openPage(browser, server.url);
  await controlled(page);
  const second = await publish(folder, first, 'b', { keepOld: false });
  await updated(page, 2);
  // The open page, now under the new worker, still calculates, and what a page of its version
  // still starting would ask for is there although the host dropped it.
  await calculates(page);
  assert.equal(
    await page.evaluate(async (f) => (await fetch(`${f}/sandsynlighed-core.wasm`)).status, first),
    200,
  );
  await page.reload();
  await ready(page);
  assert.deepEqual(await foldersSeen(page), [second]);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.published), 'b');
  await calculates(page);
  // One version later the first one's copy goes; the one before stays.
  const [firstCopy, secondCopy] = await ourCaches(page);
  const third = await publish(folder, second, 'c', { keepOld: false });
  await updated(page, 2);
  const kept = await ourCaches(page);
  assert.equal(kept[0], secondCopy);
  assert.ok(!kept.includes(firstCopy));
  await page.reload();
  await ready(page);
  assert.deepEqual(await foldersSeen(page), [third]);
  assert.deepEqual(problems, []);
  await context.close();
  await server.stop();
});

describe('a version published while a first visit is still starting', () => {
  for (const keepOld of [true, false])
    test(keepOld ? 'the host keeps the old folder: the page starts with its own version' : 'the host drops it: the page says so, a reload is wholly new', async () => {
      const { folder, version: first } = await copyOfSite();
      const server = await startServer(folder);
      const held = `/${first}/sandsynlighed-core.wasm`;
      const ask = (what) => server.control(what, held);
      await ask('hold');
      const context = await browser.newContext({ locale: 'en-US' });
      const page = await context.newPage();
      // Not awaited: the navigation may wait for the held file.
      const going = page.goto(server.url);
      for (let i = 0; (await ask('held')).trim() === '0'; i++) {
        assert.ok(i < 150, 'the module was never asked for');
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      const second = await publish(folder, first, 'b', { keepOld });
      await ask('release');
      await going;
      if (keepOld) {
        await ready(page);
        await calculates(page);
        assert.deepEqual(await foldersSeen(page), [first]);
        // The worker it registers once the form takes input is the new version's.
        await updated(page, 1);
      } else {
        // The worker it registered could not keep a copy of a version gone: there is none.
        await until(page, () => document.querySelector('[role="alert"]')?.textContent.startsWith('Regnekernen kunne ikke indlæses.'));
        assert.equal(await page.evaluate(() => document.documentElement.dataset.ready === 'true'), false);
      }
      await page.reload();
      await ready(page);
      assert.deepEqual(await foldersSeen(page), [second]);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.published), 'b');
      await calculates(page);
      await context.close();
      await server.stop();
    });
});

test('two copies under different paths work offline side by side, links too', async () => {
  const root = await mkdtemp(join(tmpdir(), 'sandsynlighed-paths-'));
  made.push(root);
  const outer = join(root, 'kursus');
  const inner = join(outer, 'gammel');
  const { version } = await copyOfSite(outer);
  await mkdir(inner, { recursive: true });
  await copyOfSite(inner);
  // The inner copy is another version, so that either worker dropping "old" caches would hit
  // the other's.
  await publish(inner, version, 'b', { keepOld: false });
  const server = await startServer(root);
  const urls = [`${server.url}kursus/`, `${server.url}kursus/gammel/`];
  const context = await browser.newContext({ locale: 'en-US' });
  const page = await context.newPage();
  for (const url of urls) {
    await page.goto(url);
    await ready(page);
    await controlled(page);
  }
  // The network gone, as far as these pages know.
  await server.stop();
  for (const url of urls) {
    await page.goto(`${url}#d=normal&f=0&f=1&x=1.96`);
    await ready(page);
    assert.deepEqual(await report(page), [' <: 0.97500', ' 2*: 0.05000', ' >: 0.02500'], url);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.published ?? 'first'), url.endsWith('gammel/') ? 'b' : 'first');
    await calculates(page);
  }
  const keys = await page.evaluate(() => caches.keys());
  assert.equal(keys.filter((k) => k.startsWith('sandsynlighed /kursus/ ')).length, 1);
  assert.equal(keys.filter((k) => k.startsWith('sandsynlighed /kursus/gammel/ ')).length, 1);
  await context.close();
});
