// The form as a user meets it: names and roles, the selection rules, the keyboard path, the
// messages and the way back, the copy commands. Every expected figure, message and threshold is
// the core's own answer for the same input, asked in node: the page must show exactly that.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  cannot, closeError, drawingName, errorMessage, needs, openPage, ready, report, serveAndLaunch, site, until,
} from './harness.mjs';
import { builtCore } from './built.mjs';

// The report and the drawing's name are the same at every size of the canvas.
const ANY_DEVICE = { width: 600, height: 250, ratio: 1 };

let server, browser, core;
serveAndLaunch(async (started, launched) => {
  server = started;
  browser = launched;
  core = await builtCore(site);
});

const plain = (label) => label.text.replace(/\s+/g, ' ').trim();
const focusedId = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.getAttribute('aria-label') || document.activeElement?.value);

async function fresh(options) {
  return openPage(browser, server.url, options);
}

describe('names and roles', () => {
  test('every control is named as in the window and the page says what it is', async () => {
    const { page, context, problems } = await fresh();
    assert.equal(await page.title(), 'Beregning af sandsynlighed');
    for (const entry of core.table().rows) {
      const radio = page.getByRole('radio', { name: plain(entry.label), exact: true });
      assert.equal(await radio.count(), 1, entry.label.text);
      for (const field of entry.fields)
        assert.equal(await page.getByRole('textbox', { name: field.name, exact: true }).count(), 1, field.name);
    }
    assert.equal(await page.getByRole('radio').count(), core.table().rows.length);
    assert.equal(await page.getByRole('group', { name: 'Fordeling' }).count(), 1);
    assert.equal(await page.getByRole('textbox', { name: 'Grænseværdi', exact: true }).count(), 1);
    assert.equal(await page.getByRole('button', { name: 'OK', exact: true }).count(), 1);
    assert.equal(await page.getByRole('status').count(), 1);
    assert.equal(await page.getByRole('img', { name: core.table().texts.noDrawing }).count(), 1);
    const shortcuts = {
      'Find grænseværdi…': 'Control+Shift+G',
      'Kopiér resultat': 'Control+Shift+C',
      'Kopiér billede': 'Control+Shift+B',
      'Gem billede…': 'Control+Shift+S',
    };
    for (const [name, keys] of Object.entries(shortcuts)) {
      const button = page.getByRole('button', { name, exact: true });
      assert.equal(await button.getAttribute('aria-keyshortcuts'), keys, name);
    }
    // t's check box shows only while t is selected.
    assert.equal(await page.getByRole('checkbox', { name: 'Corr.C.' }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('selection', () => {
  test('a distribution enables its own fields, puts the cursor in the first and keeps the texts', async () => {
    const { page, context } = await fresh();
    assert.equal(await focusedId(page), 'threshold');
    const t = core.table().rows.find((e) => e.correlation);
    const normal = core.table().rows[0];
    await page.getByRole('radio', { name: plain(t.label) }).click();
    assert.equal(await focusedId(page), t.fields[0].name);
    for (const field of normal.fields) {
      const box = page.getByRole('textbox', { name: field.name, exact: true });
      assert.equal(await box.isDisabled(), true);
    }
    assert.deepEqual(
      await Promise.all(normal.fields.map((f) => page.getByRole('textbox', { name: f.name, exact: true }).inputValue())),
      ['0', '1'],
    );
    const box = page.getByRole('checkbox', { name: 'Corr.C.' });
    await box.check();
    const other = core.table().rows.find((e) => e !== t && e !== normal);
    await page.getByRole('radio', { name: plain(other.label) }).click();
    assert.equal(await page.getByRole('checkbox', { name: 'Corr.C.' }).count(), 0);
    await page.getByRole('radio', { name: plain(t.label) }).click();
    assert.equal(await page.getByRole('checkbox', { name: 'Corr.C.' }).isChecked(), true);
    // The label's click disables every parameter field and goes to the threshold.
    await page.click('#threshold-label');
    assert.equal(await focusedId(page), 'threshold');
    assert.equal(await page.getByRole('textbox', { name: t.fields[0].name }).isDisabled(), true);
    await context.close();
  });
});

describe('keyboard', () => {
  test('arrow keys choose, Tab goes on, Enter runs OK from a field, a radio button and the check box', async () => {
    const { page, context } = await fresh();
    const table = core.table().rows;
    // Shift+Tab from the threshold goes back through normal's fields to its radio button.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.value), table[0].key);
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedId(page), table[1].fields[0].name);
    assert.equal(await page.isChecked(`input[value="${table[1].key}"]`), true);
    await page.keyboard.type('10');
    await page.keyboard.press('Tab'); // Corr.C.
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'threshold');
    await page.keyboard.type('2,228'.replace(',', '.'));
    await page.keyboard.press('Enter');
    const expected = core.calculate({
      distribution: table[1].key, fields: ['10'], threshold: '2.228', upper: '', separator: '.', correlation: false, device: ANY_DEVICE,
    });
    assert.equal(expected.status, 'ok');
    assert.deepEqual(await report(page), expected.report);
    assert.equal(await drawingName(page), expected.name);

    // Enter on the check box runs OK with the box as it is: ticked, the threshold is r.
    await page.fill('#threshold', '0.5');
    const box = page.getByRole('checkbox', { name: 'Corr.C.' });
    await box.focus();
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    const withR = core.calculate({
      distribution: table[1].key, fields: ['10'], threshold: '0.5', upper: '', separator: '.', correlation: true, device: ANY_DEVICE,
    });
    assert.deepEqual(await report(page), withR.report);

    // Enter on a radio button runs OK as well.
    await page.fill('#threshold', '-0.3');
    await page.focus(`input[value="${table[1].key}"]`);
    await page.keyboard.press('Enter');
    const again = core.calculate({
      distribution: table[1].key, fields: ['10'], threshold: '-0.3', upper: '', separator: '.', correlation: true, device: ANY_DEVICE,
    });
    assert.equal(again.status, 'ok');
    assert.deepEqual(await report(page), again.report);
    await context.close();
  });
});

describe('messages', () => {
  test('"Error" is a modal dialog with OK focused; closing it gives the focus back and changes nothing', async () => {
    const { page, context } = await fresh();
    await page.fill('#threshold', '1.5');
    await page.keyboard.press('Enter');
    const before = await report(page);
    const name = await drawingName(page);
    await page.fill('#threshold', '');
    await page.keyboard.press('Enter');
    const empty = core.calculate({
      distribution: 'normal', fields: ['0', '1'], threshold: '', upper: '', separator: '.', correlation: false, device: ANY_DEVICE,
    });
    assert.equal(empty.status, 'message');
    const dialog = page.getByRole('dialog', { name: 'Error' });
    assert.equal(await dialog.count(), 1);
    assert.equal(await dialog.getAttribute('aria-describedby'), 'error-message');
    assert.equal(await errorMessage(page), empty.message);
    assert.equal(await focusedId(page), 'error-ok');
    await closeError(page);
    assert.equal(await focusedId(page), 'threshold');
    assert.deepEqual(await report(page), before);
    assert.equal(await drawingName(page), name);
    // Modal: the page underneath goes inert, a moment after the focus moved into the box, and
    // cannot be reached. Firefox lets Tab go on to its own bars, from where a script cannot bring
    // the keyboard back, so this comes last.
    await page.keyboard.press('Enter');
    assert.equal(await errorMessage(page), empty.message);
    await page.waitForFunction(() => document.getElementById('form').inert);
    await page.keyboard.press('Tab');
    assert.notEqual(await focusedId(page), 'threshold');
    await context.close();
  });
});

describe('copy', () => {
  test('Kopiér resultat puts the figures and the table on the clipboard, Kopiér billede the drawing at twice its size', async (t) => {
    if (needs(t, 'clipboard')) return;
    const { page, context } = await fresh();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await page.fill('#threshold', '1.96');
    await page.keyboard.press('Enter');
    const device = await page.$eval('#drawing', (d) => ({ width: d.width, height: d.height, ratio: devicePixelRatio }));
    const expected = core.calculate({
      distribution: 'normal', fields: ['0', '1'], threshold: '1.96', upper: '', separator: '.', correlation: false,
      device,
    });
    await page.keyboard.press('Control+Shift+C');
    const flavours = await until(page, async () => {
      const items = await navigator.clipboard.read();
      const out = {};
      for (const item of items)
        for (const type of item.types) out[type] = await (await item.getType(type)).text();
      return out['text/plain'] ? out : null;
    });
    assert.equal(flavours['text/plain'], expected.copyText);
    // The browser rewrites the markup it is given (tbody, a meta charset): the cells must match.
    const cells = (html) =>
      page.evaluate((markup) => [...new DOMParser().parseFromString(markup, 'text/html')
        .querySelectorAll('th, td')].map((cell) => `${cell.tagName}:${cell.textContent}`), html);
    const copiedCells = await cells(flavours['text/html']);
    assert.ok(copiedCells.length > 0);
    assert.deepEqual(copiedCells, await cells(expected.copyHtml));

    await page.getByRole('button', { name: 'Kopiér billede' }).click();
    const picture = await until(page, async () => {
      for (const item of await navigator.clipboard.read())
        if (item.types.includes('image/png')) {
          const bitmap = await createImageBitmap(await item.getType('image/png'));
          return [bitmap.width, bitmap.height];
        }
      return false;
    });
    assert.deepEqual(picture, [device.width * 2, device.height * 2]);
    await context.close();
  });
});

describe('find', () => {
  test('Ctrl+Shift+G asks for a probability, refuses a bad one, writes the threshold and calculates', async () => {
    const { page, context } = await fresh();
    await page.focus('#threshold');
    await page.keyboard.press('Control+Shift+G');
    const dialog = page.getByRole('dialog', { name: 'Find grænseværdi' });
    assert.equal(await dialog.isVisible(), true);
    assert.equal(await focusedId(page), 'probability');
    assert.equal(await page.getByRole('radio', { name: 'P(X > x), øvre hale' }).isChecked(), true);
    // An empty question is refused and the dialog stays.
    await page.keyboard.press('Enter');
    const refused = core.find({
      distribution: 'normal', fields: ['0', '1'], correlation: false, separator: '.', tail: '>', probability: '',
    });
    assert.equal(refused.status, 'refused');
    assert.equal(await errorMessage(page), refused.message);
    await closeError(page);
    assert.equal(await dialog.isVisible(), true);
    assert.equal(await focusedId(page), 'probability');

    await page.getByRole('radio', { name: /^2 gange/ }).check();
    await page.fill('#probability', '0.05');
    await page.keyboard.press('Enter');
    const found = core.find({
      distribution: 'normal', fields: ['0', '1'], correlation: false, separator: '.', tail: '2*', probability: '0.05',
    });
    assert.equal(found.status, 'ok');
    await page.waitForFunction(() => !document.getElementById('find-dialog').open);
    assert.equal(await page.inputValue('#threshold'), found.threshold);
    const result = core.calculate({
      distribution: 'normal', fields: ['0', '1'], threshold: found.threshold, upper: '', separator: '.', correlation: false, device: ANY_DEVICE,
    });
    assert.deepEqual(await report(page), result.report);
    assert.equal(await focusedId(page), 'threshold');

    // The last question comes back, after a reload too; the bars offer no 2*.
    await page.reload();
    await ready(page);
    const bars = core.table().rows.find((e) => e.shape === 'bars');
    await page.getByRole('radio', { name: plain(bars.label) }).click();
    await page.getByRole('button', { name: 'Find grænseværdi…' }).click();
    assert.equal(await page.inputValue('#probability'), '0.05');
    assert.equal(await page.getByRole('radio', { name: /^2 gange/ }).count(), 0);
    assert.equal(await page.getByRole('radio', { name: 'P(X > x), øvre hale' }).isChecked(), true);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('find-dialog').open);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Find grænseværdi…');
    // It is kept for the tab's session, which a new tab starts afresh, not for ever.
    assert.deepEqual(await page.evaluate(() => [Object.keys(localStorage).length, Object.keys(sessionStorage).length]),
                     [0, 1]);
    await context.close();
  });
});

describe('safety', () => {
  test('no request leaves the site, no cookie, no policy violation, nothing kept but the last question', async () => {
    const { page, context, problems } = await fresh();
    const origin = new URL(server.url).origin;
    const foreign = [];
    // Where the driver reports requests, every one; in every engine, what the page loaded.
    if (!cannot('requests'))
      page.on('request', (r) => {
        if (!r.url().startsWith(origin)) foreign.push(r.url());
      });
    const loaded = () => page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    await page.evaluate(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));
    });
    await page.fill('#threshold', '1.96');
    await page.keyboard.press('Enter');
    foreign.push(...(await loaded()).filter((url) => !url.startsWith(origin)));
    await page.reload();
    await ready(page);
    foreign.push(...(await loaded()).filter((url) => !url.startsWith(origin)));
    assert.deepEqual(foreign, []);
    assert.deepEqual(await context.cookies(), []);
    assert.deepEqual(await page.evaluate(() => window.violations ?? []), []);
    assert.deepEqual(await page.evaluate(() => [Object.keys(localStorage), Object.keys(sessionStorage)]), [[], []]);
    const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval';/);
    assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|\*/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
