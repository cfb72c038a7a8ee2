// The window's own table of cases, typed into the page as a user types them: every
// distribution's figures, every message, the fatal exit and the way back. The cases written with
// a decimal comma run in a Danish browser (da-DK), the others in an English one (en-US).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  closeError, drawingName, errorMessage, fieldCount, fill, openPage, reloadedBy, repo, report, serveAndLaunch, site,
} from './harness.mjs';
import { builtCore } from './built.mjs';

// The module the page runs, in node: what it draws for a row.
const core = await builtCore(site);
const { rows } = core.table();
// The number of fields of each row: a request holds exactly that many texts.
const fieldsOfRow = Object.fromEntries(rows.map((row) => [row.key, row.fields.length]));

const lines = readFileSync(join(repo, 'tests', 'reference', 'cases.tsv'), 'utf8').split('\n');
const cases = lines
  .filter((line) => line.trim() !== '' && !line.startsWith('#'))
  .map((line) => {
    const [kind, name, distribution, field1, field2, corr, separator, ...rest] = line.split('\t');
    const common = { kind, name, distribution, fields: [field1, field2], correlation: corr === '1', separator };
    if (kind === 'calculate') {
      const [threshold, outcome, ...expected] = rest;
      return { ...common, threshold, outcome, expected };
    }
    const [tail, probability, outcome, ...expected] = rest;
    return { ...common, tail, probability, outcome, expected };
  });

let server, browser;
serveAndLaunch((started, launched) => {
  server = started;
  browser = launched;
});

// What the page shows before a report, as the core says.
const { texts } = core.table();
const NOTICE = texts.notice;

async function open(c) {
  const opened = await openPage(browser, server.url, { danish: c.separator === ',' });
  // The language the browser says it has decides the separator the page reads.
  assert.equal(await opened.page.evaluate(() => navigator.language), c.separator === ',' ? 'da-DK' : 'en-US');
  const table = await opened.page.$$eval('input[name="distribution"]', (radios) => radios.map((r) => r.value));
  assert.ok(table.includes(c.distribution), `${c.distribution} is one of ${table}`);
  // Corr.C. belongs to t; ticked there, it stays ticked when another distribution is chosen.
  if (c.correlation) await fill(opened.page, { distribution: 't', correlation: true });
  const count = await fieldCount(opened.page, c.distribution);
  await fill(opened.page, { distribution: c.distribution, fields: c.fields.slice(0, count) });
  return opened;
}

// The canvas's pixels in another colour than the picture's background (a clear pixel shows the
// face behind the canvas, which is that colour).
const inked = (page) =>
  page.$eval('#drawing', (canvas) => {
    const probe = document.createElement('canvas').getContext('2d');
    probe.fillStyle = getComputedStyle(document.querySelector('.palette [data-back]')).color;
    probe.fillRect(0, 0, 1, 1);
    const back = probe.getImageData(0, 0, 1, 1).data;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < data.length; i += 4)
      if (data[i + 3] > 0 && (data[i] !== back[0] || data[i + 1] !== back[1] || data[i + 2] !== back[2])) differing++;
    return differing;
  });

describe('calculate', () => {
  for (const c of cases.filter((k) => k.kind === 'calculate')) {
    test(c.name, async () => {
      const { page, context, problems } = await open(c);
      await page.fill('#threshold', c.threshold);
      await page.keyboard.press('Enter');
      if (c.outcome === 'ok') {
        assert.deepEqual(await report(page), c.expected);
        assert.notEqual(await drawingName(page), texts.noDrawing);
        // A threshold outside the bars' range draws nothing, in the window as well.
        const device = await page.$eval('#drawing', (d) => ({ width: d.width, height: d.height, ratio: devicePixelRatio }));
        const { picture } = core.calculate({ distribution: c.distribution,
                                             fields: c.fields.slice(0, fieldsOfRow[c.distribution]),
                                             threshold: c.threshold, upper: '', separator: c.separator,
                                             correlation: c.correlation, device });
        assert.equal((await inked(page)) > 0, picture.items.length > 0, 'something is drawn');
      } else if (c.outcome === 'message') {
        const [message, cleared] = c.expected;
        assert.equal(await errorMessage(page), message);
        await closeError(page);
        assert.deepEqual(await report(page), NOTICE, 'the report stays');
        assert.equal(await drawingName(page), texts.noDrawing);
        if (cleared === '0') assert.equal(await inked(page), 0, 'nothing drawn before the fault');
      } else if (c.outcome === 'fatal') {
        assert.equal(await errorMessage(page), c.expected[0]);
        // After the box the program has ended; the page starts afresh.
        await reloadedBy(page, () => page.keyboard.press('Enter'));
        assert.equal(await page.inputValue('#threshold'), '');
        assert.deepEqual(await report(page), NOTICE);
        assert.equal(await page.isChecked('input[name="distribution"][value="normal"]'), true);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'threshold');
      } else {
        assert.fail(`unknown outcome ${c.outcome}`);
      }
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});

describe('find', () => {
  for (const c of cases.filter((k) => k.kind === 'find')) {
    test(c.name, async (t) => {
      const { page, context, problems } = await open(c);
      await page.fill('#threshold', '7');
      await page.keyboard.press('Control+Shift+G');
      await page.waitForFunction(() => document.getElementById('find-dialog').open);
      const choice = page.locator(`#find-dialog input[name="tail"][value="${c.tail}"]`);
      if (!(await choice.isVisible())) {
        // The dialog offers no 2* for the bars: the question cannot be asked here.
        t.skip('not offered by the dialog');
        await context.close();
        return;
      }
      await choice.check();
      await page.fill('#probability', c.probability);
      await page.focus('#probability');
      await page.keyboard.press('Enter');
      if (c.outcome === 'ok') {
        await page.waitForFunction(() => !document.getElementById('find-dialog').open);
        assert.equal(await page.inputValue('#threshold'), c.expected[0]);
        assert.notDeepEqual(await report(page), NOTICE, 'calculated at once');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'threshold');
      } else if (c.outcome === 'refused') {
        assert.equal(await errorMessage(page), c.expected[0]);
        await closeError(page);
        assert.equal(await page.evaluate(() => document.getElementById('find-dialog').open), true);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'probability');
      } else if (c.outcome === 'message') {
        assert.equal(await errorMessage(page), c.expected[0]);
        // The find dialog goes once the focus has left it for the box.
        await page.waitForFunction(() => !document.getElementById('find-dialog').open);
        await closeError(page);
        assert.equal(await page.inputValue('#threshold'), '7');
        assert.deepEqual(await report(page), NOTICE);
      } else {
        assert.fail(`unknown outcome ${c.outcome}`);
      }
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
