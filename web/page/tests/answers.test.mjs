// The answers beyond the three panels as a student meets them: the interval between the threshold
// and the upper threshold, the tails too small for five decimals, the mean and the spread, and the
// discrete table; the upper threshold's messages and the address that holds it. The figures are
// the ones the calculators agree on; the texts are the core's own answer for the same input.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  closeError, engineName, errorMessage, fill, needs, openPage, reloadedBy, report, serveAndLaunch, site, smallFigures, until,
} from './harness.mjs';
import { builtCore } from './built.mjs';

let server, browser, core;
serveAndLaunch(async (started, launched) => {
  server = started;
  browser = launched;
  core = await builtCore(site);
});

// A Danish page: the comma is the separator, as a Danish student types.
async function danish(options = {}) {
  return openPage(browser, server.url, { danish: true, ...options });
}

async function calculate(page, { distribution, fields, threshold, upper = '' }) {
  await fill(page, { distribution, fields, threshold });
  await page.fill('#upper', upper);
  await page.keyboard.press('Enter');
}

// The interval's line, or '' while none is shown.
const interval = (page) => page.$eval('#interval', (p) => (p.hidden ? '' : p.textContent));

describe('the interval', () => {
  test('normal 0 1 between -1,96 and 1,96, binomial 20 0,3 from 4 to 8', async () => {
    const { page, context, problems } = await danish();
    const upper = page.getByRole('textbox', { name: 'Øvre grænseværdi', exact: true });
    assert.equal(await upper.count(), 1);
    await calculate(page, { distribution: 'normal', fields: ['0', '1'], threshold: '-1,96', upper: '1,96' });
    assert.equal(await interval(page), 'P(-1,96 < X < 1,96) = 0,95000');
    // The picture shades the interval as one area, the rest lighter.
    assert.match(await page.getAttribute('#drawing', 'aria-label'), /Normalfordeling/);
    await calculate(page, { distribution: 'binomial', fields: ['20', '0,3'], threshold: '4', upper: '8' });
    assert.equal(await interval(page), 'P(4 ≤ X ≤ 8) = 0,77958');
    // The report is spoken with the interval.
    await until(page, () => document.getElementById('report-spoken').textContent.includes('P(4 ≤ X ≤ 8) = 0,77958'));
    // Empty again: everything as without it.
    await calculate(page, { distribution: 'binomial', fields: ['20', '0,3'], threshold: '4', upper: '' });
    assert.equal(await interval(page), '');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('an upper threshold not above the threshold, or not a number: the message, the fields as typed', async () => {
    const { page, context } = await danish();
    await calculate(page, { distribution: 'normal', fields: ['0', '1'], threshold: '1,96' });
    const before = await report(page);
    for (const [upper, message] of [
      ['1,96', 'Den øvre grænseværdi skal være større end grænseværdien'],
      ['-3', 'Den øvre grænseværdi skal være større end grænseværdien'],
      ['1.5', "'1.5' is not a valid floating point value."],
    ]) {
      await page.fill('#upper', upper);
      await page.keyboard.press('Enter');
      await until(page, () => document.getElementById('error').open);
      assert.equal(await errorMessage(page), message);
      await closeError(page);
      assert.equal(await page.inputValue('#upper'), upper);
      assert.equal(await page.inputValue('#threshold'), '1,96');
      assert.deepEqual(await report(page), before);
    }
    await context.close();
  });

  test('the address holds the upper threshold, and opens with it', async () => {
    const { page, context } = await danish();
    await calculate(page, { distribution: 'normal', fields: ['0', '1'], threshold: '-1,96', upper: '1,96' });
    const hash = await page.evaluate(() => window.location.hash);
    assert.equal(hash, '#d=normal&f=0&f=1&x=-1.96&u=1.96');
    const opened = await openPage(browser, server.url + hash, { danish: true });
    await until(opened.page, () => document.getElementById('upper').value === '1,96');
    assert.equal(await interval(opened.page), 'P(-1,96 < X < 1,96) = 0,95000');
    await reloadedBy(opened.page, () => opened.page.reload());
    assert.equal(await interval(opened.page), 'P(-1,96 < X < 1,96) = 0,95000');
    for (const each of [context, opened.context]) await each.close();
  });
});

describe('small tails', () => {
  test('normal 0 1 at 6 shows 9,8659·10⁻¹⁰ after its five decimals, and speaks it', async () => {
    const { page, context } = await danish();
    await calculate(page, { distribution: 'normal', fields: ['0', '1'], threshold: '6' });
    assert.deepEqual(await report(page), [' <: 1,00000', ' 2*: 0,00000', ' >: 0,00000']);
    assert.deepEqual(await smallFigures(page), ['', '(1,9732·10⁻⁹)', '(9,8659·10⁻¹⁰)']);
    await until(page, () => document.getElementById('report-spoken').textContent
      .includes('>: 0,00000 (9,8659 gange 10 i minus 10)'));
    // A tail that five decimals show needs no more.
    await calculate(page, { distribution: 'normal', fields: ['0', '1'], threshold: '1,96' });
    assert.deepEqual(await smallFigures(page), ['', '', '']);
    await context.close();
  });

  test('the copied report writes it as a spreadsheet reads it', async (t) => {
    if (needs(t, 'clipboard')) return;
    const { page, context } = await danish();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await calculate(page, { distribution: 'normal', fields: ['0', '1'], threshold: '6' });
    await page.keyboard.press('Control+Shift+C');
    const copied = await until(page, async () => {
      try {
        for (const item of await navigator.clipboard.read())
          if (item.types.includes('text/plain')) return (await item.getType('text/plain')).text();
      } catch {
        return null; // being written
      }
      return null;
    });
    assert.equal(copied, '1,00000\t1,9732E-9\t9,8659E-10');
    await context.close();
  });
});

describe('the moments and the table', () => {
  test('binomial 20 0,3: Middelværdi 6,00000, Spredning 2,04939, and row 4 of its table', async () => {
    const { page, context, problems } = await danish();
    await calculate(page, { distribution: 'binomial', fields: ['20', '0,3'], threshold: '4' });
    const moments = await page.$$eval('#moments dt, #moments dd', (cells) => cells.map((c) => c.textContent));
    assert.deepEqual(moments, ['Middelværdi', '6,00000', 'Spredning', '2,04939']);
    // A table a screen reader walks: in a scrolling region named by the table's caption, its
    // columns headed, each row headed by its k.
    const region = page.getByRole('region', { name: 'Sandsynlighederne for hvert k', exact: true });
    assert.equal(await region.count(), 1);
    const structure = await page.$eval('#table', (table) => ({
      caption: table.caption?.textContent,
      columns: [...table.tHead.rows[0].cells].map((c) => `${c.localName}:${c.scope}:${c.textContent}`),
      rows: table.tBodies[0].rows.length,
      rowHeads: [...table.tBodies[0].rows].every((r) => r.cells[0].localName === 'th' && r.cells[0].scope === 'row'),
    }));
    assert.deepEqual(structure, {
      caption: 'Sandsynlighederne for hvert k',
      columns: ['th:col:k', 'th:col:P(X = k)', 'th:col:P(X ≤ k)', 'th:col:P(X ≥ k)'],
      rows: 17,
      rowHeads: true,
    });
    const four = await page.$$eval('#table tbody tr', (trs) => {
      const row = trs.find((tr) => tr.querySelector('th').textContent === '4');
      return { cells: [...row.children].map((c) => c.textContent), current: row.getAttribute('aria-current') };
    });
    assert.deepEqual(four, { cells: ['4', '0,13042', '0,23751', '0,89291'], current: 'true' });
    assert.equal(await page.locator('#table tr[aria-current="true"]').count(), 1);
    // The same figures as the core's.
    const expected = core.calculate({ distribution: 'binomial', fields: ['20', '0,3'], threshold: '4', upper: '',
                                      separator: ',', correlation: false, device: { width: 600, height: 250, ratio: 1 } });
    const shown = await page.$$eval('#table tbody tr', (trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent)));
    assert.deepEqual(shown, expected.table.rows.map((row) => row.cells));
    // A curve has moments and no table.
    await calculate(page, { distribution: 't', fields: ['1'], threshold: '1' });
    const none = await page.$$eval('#moments dd', (cells) => cells.map((c) => c.textContent));
    assert.deepEqual(none, ['findes ikke', 'findes ikke']);
    assert.equal(await page.$eval('#table-box', (box) => box.hidden), true);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('on a phone the table scrolls in its own box and the page keeps its width', async () => {
    // WebKit's MiniBrowser under WebDriver is no narrower than about 450 px.
    const width = engineName === 'webkit' ? 460 : 360;
    const { page, context } = await danish({ viewport: { width, height: 740 } });
    await calculate(page, { distribution: 'Poisson', fields: ['100'], threshold: '100' });
    const box = await page.$eval('#table-box', (b) => ({ scroll: b.scrollHeight, client: b.clientHeight, top: b.scrollTop }));
    assert.ok(box.scroll > box.client, JSON.stringify(box));
    // The threshold's row is brought into the box's view.
    assert.ok(box.top > 0, JSON.stringify(box));
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(widths[0] <= widths[1], JSON.stringify(widths));
    await context.close();
  });

  test('Kopiér tabellen gives a spreadsheet its cells and a document its table', async (t) => {
    if (needs(t, 'clipboard')) return;
    const { page, context } = await danish();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await calculate(page, { distribution: 'binomial', fields: ['20', '0,3'], threshold: '4' });
    await page.getByRole('button', { name: 'Kopiér tabellen', exact: true }).click();
    const flavours = await until(page, async () => {
      const out = {};
      try {
        for (const item of await navigator.clipboard.read())
          for (const type of item.types) out[type] = await (await item.getType(type)).text();
      } catch {
        return null; // being written
      }
      return out['text/plain'] ? out : null;
    });
    const lines = flavours['text/plain'].split('\n');
    assert.equal(lines.length, 18);
    assert.equal(lines[5], '4\t0,13042\t0,23751\t0,89291');
    const cells = await page.evaluate((markup) => [...new DOMParser().parseFromString(markup, 'text/html')
      .querySelectorAll('tr')].map((tr) => [...tr.children].map((c) => c.textContent).join('|')), flavours['text/html']);
    assert.equal(cells[5], '4|0,13042|0,23751|0,89291');
    await context.close();
  });
});
