// The page says what the core says and does what the core's rules say: every word, key, start
// value and rule expected here is read from the core's table answer in node, never written here.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { drawingName, fill, openPage, report, serveAndLaunch, site } from './harness.mjs';
import { builtCore } from './built.mjs';

let server, browser, core, rows, texts;
serveAndLaunch(async (started, launched) => {
  server = started;
  browser = launched;
  core = await builtCore(site);
  ({ rows, texts } = core.table());
});

// The blanks of a caption as an accessible name has them.
const spoken = (text) => text.replace(/\s+/g, ' ').trim();

// What the page shows of a caption: its text, the underlined letter and the key of `keyed`.
function shown(page, selector, keyed = selector) {
  return page.evaluate(([where, keyedWhere]) => {
    const node = document.querySelector(where);
    const underlined = [...node.querySelectorAll('.accelerator')].map((u) => u.textContent);
    return {
      text: node.textContent,
      underlined,
      key: document.querySelector(keyedWhere)?.getAttribute('accesskey') ?? null,
    };
  }, [selector, keyed]);
}
const expected = ({ text, key, at }) => ({
  text,
  underlined: at === null ? [] : [text[at]],
  key: key === null ? null : key.toLowerCase(),
});

// Which text fields are enabled, by name, and the name of the focused element.
// The upper threshold is the page's own field, outside the window's rules: it always takes input.
const state = (page) =>
  page.evaluate(() => ({
    enabled: [...document.querySelectorAll('input[type="text"]')]
      .filter((input) => !input.disabled && !input.closest('dialog') && input.id !== 'upper')
      .map((input) => input.getAttribute('aria-label')),
    focus: document.activeElement?.getAttribute('aria-label'),
    correlation: [...document.querySelectorAll('.correlation')].filter((l) => !l.hidden).length,
  }));

describe('words', () => {
  test('the form shows the core\'s captions, keys, start values, notice and names', async () => {
    const { page, context, problems } = await openPage(browser, server.url);
    assert.equal(await page.getByRole('group', { name: texts.distributions }).count(), 1);
    for (const row of rows) {
      const radio = `input[name="distribution"][value="${row.key}"]`;
      assert.deepEqual(await shown(page, `${radio} + .caption`, radio), expected(row.label), row.key);
      assert.equal(await page.getByRole('radio', { name: spoken(row.label.text), exact: true }).count(), 1);
      for (const field of row.fields)
        assert.equal(await page.getByRole('textbox', { name: field.name, exact: true }).inputValue(),
                     field.start, field.name);
    }
    // The label underlines a letter that is no key: neither it nor the field has an accesskey.
    assert.deepEqual(await shown(page, '#threshold-label', '#threshold'), expected(texts.threshold.label));
    assert.equal(await page.getAttribute('#threshold-label', 'accesskey'), null);
    assert.equal(await page.getByRole('textbox', { name: texts.threshold.name, exact: true }).count(), 1);
    assert.deepEqual(await shown(page, '#ok'), expected(texts.ok));
    assert.deepEqual(await report(page), texts.notice);
    assert.equal(await page.textContent('#report-spoken'), texts.noticeAnnouncement);
    assert.equal(await drawingName(page), texts.noDrawing);
    for (const { text, shortcut } of Object.values(texts.commands)) {
      const button = page.getByRole('button', { name: text, exact: true });
      const keys = [shortcut.control && 'Control', shortcut.shift && 'Shift', shortcut.key];
      assert.equal(await button.getAttribute('aria-keyshortcuts'), keys.filter(Boolean).join('+'));
    }
    assert.equal(await page.textContent('#keys'), texts.keys);
    // The boxes' words and the report's name, there before the page's module runs.
    assert.equal(await page.getByRole('status', { name: texts.report, exact: true }).count(), 1);
    assert.equal(await page.textContent('#error-title'), texts.message.caption);
    assert.equal(await page.textContent('#error-ok'), texts.message.ok);
    assert.equal(await page.textContent('#find-ok'), texts.find.ok);
    assert.equal(await page.textContent('#find-cancel'), texts.find.cancel);
    // The check box is the core's, where its row is selected.
    const t = rows.find((row) => row.correlation);
    await page.getByRole('radio', { name: spoken(t.label.text), exact: true }).check();
    assert.deepEqual(await shown(page, '.correlation:not([hidden])', '.correlation:not([hidden]) input'),
                     expected(texts.correlation));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the drawing is named and described by the core after each calculation', async () => {
    const { page, context } = await openPage(browser, server.url);
    // Poisson with mean 4: bars, and a report.
    const bars = rows.find((row) => row.shape === 'bars' && row.fields.length === 1);
    const request = { distribution: bars.key, fields: ['4'], threshold: '4' };
    await fill(page, request);
    await page.keyboard.press('Enter');
    const device = await page.$eval('#drawing', (d) => ({ width: d.width, height: d.height, ratio: devicePixelRatio }));
    const answer = core.calculate({ ...request, upper: '', separator: '.', correlation: false, device });
    assert.equal(answer.status, 'ok');
    assert.deepEqual(await report(page), answer.report);
    assert.equal(await drawingName(page), answer.name);
    const description = () => page.evaluate(() => {
      const canvas = document.getElementById('drawing');
      return canvas.getAttribute('aria-describedby').split(' ')
        .map((id) => document.getElementById(id).textContent).join(' ');
    });
    assert.equal(await description(), answer.description);
    assert.notEqual(answer.name, answer.description);
    await context.close();
  });

  test('the find dialog shows the core\'s words, the figures the row offers and its keys', async () => {
    const { page, context } = await openPage(browser, server.url);
    for (const row of [rows.find((r) => r.shape === 'curve'), rows.find((r) => r.shape === 'bars')]) {
      await page.getByRole('radio', { name: spoken(row.label.text), exact: true }).check();
      await page.getByRole('button', { name: texts.commands.find.text, exact: true }).click();
      const dialog = page.getByRole('dialog', { name: texts.find.caption });
      assert.equal(await dialog.isVisible(), true);
      const probability = texts.find.probability;
      assert.deepEqual(await shown(page, '#probability-label', '#probability'), expected(probability.label));
      const field = page.getByRole('textbox', { name: probability.name, exact: true });
      assert.equal(await field.count(), 1);
      assert.equal(await page.textContent(`#${await field.getAttribute('aria-describedby')}`), probability.hint);
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#tails legend')].map((l) => l.textContent)),
                       [texts.find.figure.text]);
      // Exactly the row's figures, tagged and named as the core says, the start figure checked.
      const choices = await page.$$eval('input[name="tail"]', (radios) => radios.map((r) => ({
        tail: r.value, label: r.parentElement.textContent, name: r.getAttribute('aria-label'), checked: r.checked,
      })));
      assert.deepEqual(choices, row.tails.map((t) => ({ ...t, checked: t.tail === texts.find.start })), row.key);
      assert.equal(await page.isVisible('#two-sided-note'), row.twoSidedNote);
      if (await page.isVisible('#two-sided-note'))
        assert.equal(await page.textContent('#two-sided-note'), texts.find.twoSidedNote);
      // The frame's key goes to the checked figure, the field's to the field.
      const checkedKey = await page.getAttribute('input[name="tail"]:checked', 'accesskey');
      assert.equal(checkedKey, texts.find.figure.key.toLowerCase());
      assert.equal(await dialog.locator(`[accesskey="${checkedKey}"]`).count(), 1);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('find-dialog').open);
    }
    await context.close();
  });
});

describe('rules', () => {
  test('a selection enables exactly its row\'s fields, the label\'s click none, as the core says', async () => {
    const { page, context } = await openPage(browser, server.url);
    const start = await state(page);
    assert.deepEqual({ ...start, enabled: start.enabled.sort() }, {
      enabled: [...texts.start.change.enable, texts.threshold.name].sort(),
      focus: texts.start.change.focus,
      correlation: Number(texts.start.change.correlation),
    });
    // From the last row up, so that each click is a new selection.
    for (const row of [...rows].reverse()) {
      await page.getByRole('radio', { name: spoken(row.label.text), exact: true }).click();
      const now = await state(page);
      assert.deepEqual(now, {
        enabled: [...row.select.enable, texts.threshold.name],
        focus: row.select.focus,
        correlation: Number(row.select.correlation),
      }, row.key);
    }
    assert.equal(await page.$eval('#upper', (input) => input.disabled), false);
    // A click on a row's name does what a click on its button does (WebKit would leave the focus
    // on the button).
    for (const row of [...rows.slice(1), rows[0]]) {
      await page.click(`input[name="distribution"][value="${row.key}"] + .caption`);
      assert.equal((await state(page)).focus, row.select.focus, row.key);
    }
    await page.click('#threshold-label');
    assert.deepEqual(await state(page), {
      enabled: texts.threshold.click.enable,
      focus: texts.threshold.click.focus,
      correlation: Number(texts.threshold.click.correlation),
    });
    await context.close();
  });
});
