// Nothing is wider than a phone's screen, 320 or 360 px, in any state the page shows: the start
// notice, a report, each dialog and the message of a start that failed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { engineName, fill, openPage, serveAndLaunch, startServer, until } from './harness.mjs';
import { copyOfSite } from './built.mjs';

// WebKit's MiniBrowser under WebDriver keeps its window's width (about 450 px) as the narrowest
// viewport; Chromium and Firefox cover the phones' widths.
function narrowness(t) {
  if (engineName !== 'webkit') return false;
  t.skip('webkit: MiniBrowser under WebDriver cannot be narrower than its window (about 450 px)');
  return true;
}

let server, browser;
serveAndLaunch((started, launched) => {
  server = started;
  browser = launched;
});

// How far the page, or anything shown on it, reaches past the screen's right edge.
const overflow = (page) =>
  page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    let reach = document.documentElement.scrollWidth;
    for (const element of document.querySelectorAll('body *')) {
      const box = element.getBoundingClientRect();
      if (box.width > 0 && getComputedStyle(element).visibility !== 'hidden') reach = Math.max(reach, box.right);
    }
    return Math.max(0, Math.ceil(reach - width));
  });

const states = {
  'the start notice': async () => {},
  'a report': async (page) => {
    await fill(page, { distribution: 'binomial', fields: ['1000', '0.123456789'], threshold: '123.456789' });
    await page.keyboard.press('Enter');
  },
  'the message box': async (page) => {
    await fill(page, { distribution: 'F', fields: ['12345678901234567890', '1'], threshold: 'x'.repeat(80) });
    await page.keyboard.press('Enter');
    await until(page, () => document.getElementById('error').open);
  },
  'the find dialog': async (page) => {
    await page.click('#find');
    await until(page, () => document.getElementById('find-dialog').open);
  },
};

for (const width of [320, 360])
  for (const [name, reach] of Object.entries(states))
    test(`${name} at ${width} px`, async (t) => {
      if (narrowness(t)) return;
      const { page, context } = await openPage(browser, server.url, { viewport: { width, height: 640 } });
      await reach(page);
      assert.equal(await overflow(page), 0);
      await context.close();
    });

test('a failed start at 320 and 360 px', async (t) => {
  if (narrowness(t)) return;
  const folder = await mkdtemp(join(tmpdir(), 'sandsynlighed-widths-'));
  const failing = await startServer(await copyOfSite(folder, { first: () => delete WebAssembly.Tag }));
  for (const width of [320, 360]) {
    const context = await browser.newContext({ viewport: { width, height: 640 } });
    const page = await context.newPage();
    await page.goto(failing.url);
    await until(page, () => document.querySelector('[role="alert"]') !== null);
    assert.equal(await overflow(page), 0, `${width} px`);
    await context.close();
  }
  await failing.stop();
  await rm(folder, { recursive: true, force: true });
});

// A caption wraps on a phone, but never before its "=": its parameters and the "=" stay on one
// line, and t's Corr.C. beside t's field.
for (const width of [320, 360])
  test(`the rows at ${width} px keep their "=" and Corr.C. on their line`, async (t) => {
    if (narrowness(t)) return;
    const { page, context } = await openPage(browser, server.url, { viewport: { width, height: 640 } });
    await fill(page, { distribution: 't' });
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll('.distribution')].map((row) => {
        const caption = row.querySelector('.caption');
        const parameters = caption.querySelector('.parameters');
        const lines = (node) => new Set([...node.getClientRects()].map((r) => Math.round(r.top))).size;
        const field = row.querySelector('.field').getBoundingClientRect();
        const corr = row.querySelector('.correlation')?.getBoundingClientRect();
        return {
          caption: caption.textContent,
          parameters: parameters && parameters.textContent.includes('=') ? lines(parameters) : 0,
          corrBeside: corr ? corr.top < field.bottom && corr.bottom > field.top && corr.left >= field.right : null,
        };
      }),
    );
    for (const row of rows) {
      assert.equal(row.parameters, 1, `${row.caption}: its parameters and "=" on one line`);
    }
    assert.deepEqual(rows.map((row) => row.corrBeside).filter((b) => b !== null), [true]);
    await context.close();
  });
