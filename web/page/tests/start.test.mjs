// Whatever stops the start ends in a sentence saying what happened and what to do, as an alert,
// never in "Indlæser …" for ever; a browser language Intl refuses reads and writes the point.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, report, startServer, until } from './harness.mjs';
import { copyOfSite, versionFolder } from './built.mjs';

// The test server's hold on a file: a core that takes its time to arrive.
process.env.SERVE_CONTROL = '1';

const RELOAD = 'Genindlæs siden; hjælper det ikke, så opdater browseren.';
const SENTENCES = {
  core: 'Regnekernen kunne ikke indlæses. Prøv igen; hjælper det ikke, så opdater browseren.',
  script: `Siden kunne ikke starte på grund af en fejl i et script. ${RELOAD}`,
  unsupported:
    'Denne browser kan ikke køre regnekernen: den mangler WebAssembly med undtagelser. ' +
    'Opdater browseren, eller åbn siden i en nyere browser.',
};

let browser;
const folders = [];
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  for (const folder of folders) await rm(folder, { recursive: true, force: true });
});

// A copy of the site changed as `fixture` says (see copyOfSite), opened without waiting for the
// form; `before` runs with the server before the page is opened.
async function visit({ before: beforeOpening, ...fixture } = {}) {
  const folder = await mkdtemp(join(tmpdir(), 'sandsynlighed-start-'));
  folders.push(folder);
  const server = await startServer(await copyOfSite(folder, fixture));
  await beforeOpening?.(server, folder);
  const context = await browser.newContext({ locale: 'en-US' });
  const page = await context.newPage();
  await page.goto(server.url);
  return { context, page, server };
}

const state = (page) =>
  page.evaluate(() => ({
    ready: document.documentElement.dataset.ready ?? null,
    alerts: [...document.querySelectorAll('[role="alert"]')].map((a) => a.textContent),
    loading: document.body.textContent.includes('Indlæser'),
    ok: document.getElementById('ok').disabled,
  }));

describe('a failure before the form takes input', () => {
  const cases = [
    {
      name: 'a module that does not compile',
      kind: 'core',
      changes: { 'sandsynlighed-core.wasm': (bytes) => Buffer.concat([bytes.subarray(0, 64), Buffer.from('not a module')]) },
    },
    {
      name: 'a module missing',
      kind: 'core',
      changes: { 'sandsynlighed-core.wasm': null },
    },
    {
      name: 'a script that does not parse',
      kind: 'script',
      changes: { 'app.mjs': (text) => `${text}\n export const = ;\n` },
    },
    {
      name: 'a script that does not load',
      kind: 'script',
      changes: { 'app.mjs': null },
    },
    {
      name: 'an error thrown while starting',
      kind: 'script',
      first: () => {
        window.ResizeObserver = function () {
          throw new Error('broken');
        };
      },
    },
    {
      name: 'a browser without WebAssembly exceptions',
      kind: 'unsupported',
      first: () => {
        delete WebAssembly.Exception;
        delete WebAssembly.Tag;
      },
    },
  ];
  for (const { name, kind, ...fixture } of cases)
    test(name, async () => {
      const { page, context, server } = await visit(fixture);
      await until(page, () => document.querySelector('[role="alert"]') !== null);
      // A moment more: nothing may bring the form or "Indlæser …" back.
      await page.waitForTimeout(300);
      assert.deepEqual(await state(page), { ready: null, alerts: [SENTENCES[kind]], loading: false, ok: true });
      await context.close();
      await server.stop();
    });
});

test('a browser language Intl refuses reads and writes the point', async () => {
  // As WebKitGTK under the C locale says.
  const { page, context, server } = await visit({
    first: () => {
      Object.defineProperty(Navigator.prototype, 'language', { get: () => 'C' });
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['C'] });
    },
  });
  await until(page, () => document.documentElement.dataset.core === 'loaded');
  assert.equal(await page.evaluate(() => navigator.language), 'C');
  await page.fill('#threshold', '1.96');
  await page.keyboard.press('Enter');
  const figures = await report(page);
  assert.match(figures[0], /0\.97500/);
  assert.deepEqual((await state(page)).alerts, []);
  await context.close();
  await server.stop();
});

test('the form takes input before the core has loaded; Enter then waits for the core', async () => {
  let held;
  const ask = (server, what) => server.control(what, held);
  const { page, context, server } = await visit({
    before: async (server, folder) => {
      held = `/${versionFolder(folder)}/sandsynlighed-core.wasm`;
      await ask(server, 'hold');
      // Without its preload the held module does not hold up the page's load event, which the
      // engines' drivers wait for.
      const index = join(folder, 'index.html');
      await writeFile(index, (await readFile(index, 'utf8')).replace(/<link rel="preload"[^>]*>\n/, ''));
    },
  });
  try {
    await until(page, () => document.documentElement.dataset.ready === 'true');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.core), 'loading');
    const notice = await report(page);
    await page.fill('#threshold', '1.96');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
    assert.deepEqual(await report(page), notice);
    assert.equal((await ask(server, 'held')).trim(), '1');
    await ask(server, 'release');
    const figures = await until(page, () => {
      const first = document.getElementById('figure-0').textContent;
      return /0\.97500/.test(first) && [...document.querySelectorAll('#report .figure')].map((f) => f.textContent);
    });
    assert.match(figures[2], /0\.02500/);
    assert.deepEqual((await state(page)).alerts, []);
  } finally {
    await context.close();
    await server.stop();
  }
});

// The page's file at `name` as the server serves it, and index.html without the lines that match
// `drop`: a preload of a held file would hold up the page's load event, which the engines' drivers
// wait for.
const served = (folder, name) => `/${versionFolder(folder)}/${name}`;
async function without(folder, drop) {
  const index = join(folder, 'index.html');
  await writeFile(index, (await readFile(index, 'utf8')).split('\n').filter((line) => !drop.test(line)).join('\n'));
}
const figures = (page) =>
  until(page, () => {
    const first = document.getElementById('figure-0').textContent;
    return /0\.97500/.test(first) && [...document.querySelectorAll('#report .figure')].map((f) => f.textContent);
  }, 30000);

describe('keys pressed before the page\'s module runs are acted on once it does', () => {
  const cases = [
    {
      name: '1.96 and Enter give the report; a key after them that asks for nothing changes nothing',
      keys: async (page) => {
        await page.keyboard.type('1.96');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Control+c');
      },
      then: async (page) => {
        const shown = await figures(page);
        assert.match(shown[2], /0\.02500/);
        assert.equal(await page.inputValue('#threshold'), '1.96');
      },
    },
    {
      name: 'a command\'s shortcut opens its dialog',
      keys: (page) => page.keyboard.press('Control+Shift+G'),
      then: (page) => until(page, () => document.getElementById('find-dialog').open),
    },
  ];
  for (const { name, keys, then } of cases)
    test(name, async () => {
      let module;
      const { page, context, server } = await visit({
        before: async (server, folder) => {
          module = served(folder, 'app.mjs');
          await server.control('hold', module);
          // The module is asked for once the test has the page: held, it would hold up the load.
          await without(folder, /app\.mjs/);
        },
      });
      try {
        await page.evaluate((src) => {
          const script = document.createElement('script');
          script.type = 'module';
          script.src = src;
          document.head.append(script);
        }, module);
        await until(page, async (held) => (await fetch(`/__held?path=${encodeURIComponent(held)}`).then((r) => r.text())).trim() === '1', 15000, module);
        // The field takes the keys from the first moment it has the focus (autofocus, at the
        // first rendering).
        await until(page, () => document.activeElement.id === 'threshold');
        await keys(page);
        assert.equal(await page.evaluate(() => 'ready' in document.documentElement.dataset), false);
        await server.control('release', module);
        await then(page);
        assert.deepEqual((await state(page)).alerts, []);
      } finally {
        await context.close();
        await server.stop();
      }
    });
});

// A visit whose core the server serves as `how` says ('stall', or 'pace' with `more`), with
// 1.96 and Enter typed as soon as the form takes input.
async function typedWhileTheCoreComes(how, more) {
  let wasm;
  const opened = await visit({
    before: async (server, folder) => {
      wasm = served(folder, 'sandsynlighed-core.wasm');
      await server.control(how, wasm, more);
      await without(folder, /rel="preload"/);
    },
  });
  await until(opened.page, () => document.documentElement.dataset.ready === 'true');
  await opened.page.fill('#threshold', '1.96');
  await opened.page.keyboard.press('Enter');
  return { ...opened, wasm };
}

test('a core that stands still is told within 20 s; its button asks again and keeps what was typed', async () => {
  const began = Date.now();
  const { page, context, server, wasm } = await typedWhileTheCoreComes('stall');
  try {
    await until(page, () => document.querySelector('[role="alert"]') !== null, 20000);
    assert.ok(Date.now() - began < 20000);
    assert.deepEqual(await state(page), { ready: null, alerts: [SENTENCES.core], loading: false, ok: true });
    assert.equal(await page.inputValue('#threshold'), '1.96');
    // The button has the focus; the core comes this time, and the Enter waiting gives its report.
    await server.control('release', wasm);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Prøv igen');
    await page.keyboard.press('Enter');
    const shown = await figures(page);
    assert.match(shown[2], /0\.02500/);
    assert.deepEqual(await state(page), { ready: 'true', alerts: [], loading: false, ok: false });
    assert.equal(await page.evaluate(() => document.getElementById('start-failure') !== null), false);
  } finally {
    await context.close();
    await server.stop();
  }
});

test('a core that comes slowly, but keeps coming, is waited for', async () => {
  // Ten parts 2 s apart: 18 s in all, longer than any pause the start allows.
  const { page, context, server } = await typedWhileTheCoreComes('pace', { parts: 10, every: 2000 });
  try {
    await figures(page);
    assert.deepEqual((await state(page)).alerts, []);
  } finally {
    await context.close();
    await server.stop();
  }
});
