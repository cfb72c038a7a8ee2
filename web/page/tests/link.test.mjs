// A calculation in the address: OK writes it into the fragment without a new history entry, and
// an address with one shows its report and drawing as typing it and Enter does, offline too.
// Whatever an address holds is typed text: the program's own messages and nothing else.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  drawingName, errorMessage, fill, openPage, ready, reloadedBy, report, serveAndLaunch, site, until,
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

const hash = (page) => page.evaluate(() => window.location.hash);
const shown = async (page) => ({ report: await report(page), drawing: await drawingName(page) });

test('OK writes the calculation into the address and Back still leaves the page', async () => {
  const { page, context } = await openPage(browser, `${server.url}?from=here`);
  await page.goto(server.url);
  await ready(page);
  const entries = await page.evaluate(() => history.length);
  await fill(page, { distribution: 't', fields: ['10'], correlation: true, threshold: '0.5' });
  await page.keyboard.press('Enter');
  assert.equal(await hash(page), '#d=t&f=10&c=1&x=0.5');
  await fill(page, { distribution: 'normal', threshold: '1.96' });
  await page.keyboard.press('Enter');
  assert.equal(await hash(page), '#d=normal&f=0&f=1&x=1.96');
  assert.equal(await page.evaluate(() => history.length), entries);
  await reloadedBy(page, () => page.evaluate(() => history.back()));
  assert.match(await page.url(), /\?from=here$/);
  await context.close();
});

test('an address with a calculation shows what typing it and Enter shows, in either language', async () => {
  const typed = await openPage(browser, server.url, { danish: true });
  await fill(typed.page, { distribution: 't', fields: ['10'], threshold: '2,228' });
  await typed.page.keyboard.press('Enter');
  const link = await typed.page.url();
  assert.match(link, /#d=t&f=10&x=2\.228$/);
  const danish = await openPage(browser, link, { danish: true });
  assert.deepEqual(await shown(danish.page), await shown(typed.page));
  assert.equal(await danish.page.inputValue('#threshold'), '2,228');
  const english = await openPage(browser, link);
  const expected = core.calculate({ distribution: 't', fields: ['10'], threshold: '2.228', upper: '', separator: '.', correlation: false, device: ANY_DEVICE });
  assert.deepEqual(await shown(english.page), { report: expected.report, drawing: expected.name });
  assert.equal(await english.page.inputValue('#threshold'), '2.228');
  for (const opened of [typed, danish, english]) await opened.context.close();
});

describe('an address is typed text', () => {
  const hostile = '<img src=x onerror="document.title=1">';
  const cases = [
    { name: 'markup in a field', fragment: `#d=normal&f=${encodeURIComponent(hostile)}&f=1&x=1.96`, fields: [hostile, '1'], threshold: '1.96' },
    { name: 'no threshold', fragment: '#d=Poisson&f=3', fields: ['3'], threshold: '' },
    { name: 'more fields than the row has', fragment: '#d=t&f=5&f=6&f=7&x=1', fields: ['5'], threshold: '1' },
    { name: 'broken escapes', fragment: '#d=normal&f=%E0%A4%A&f=1&x=%', fields: ['\uFFFD%A', '1'], threshold: '%' },
  ];
  for (const { name, fragment, fields, threshold } of cases)
    test(name, async () => {
      const distribution = new URLSearchParams(fragment.slice(1)).get('d');
      const expected = core.calculate({ distribution, fields, threshold, upper: '', separator: '.', correlation: false, device: ANY_DEVICE });
      const { page, context, problems } = await openPage(browser, server.url + fragment);
      if (expected.status === 'ok') assert.deepEqual(await shown(page), { report: expected.report, drawing: expected.name });
      else assert.equal(await errorMessage(page), expected.message);
      assert.equal(await page.inputValue('#threshold'), threshold);
      assert.equal(await page.title(), 'Beregning af sandsynlighed');
      assert.equal(await page.locator('img').count(), 0);
      assert.deepEqual(problems, []);
      await context.close();
    });

  test('an address without a known distribution starts as the page does', async () => {
    for (const fragment of ['#d=cauchy&f=1&x=2', '#x=1.96', '#%', '#d=NORMAL&f=0&f=1&x=1']) {
      const { page, context } = await openPage(browser, server.url + fragment);
      assert.equal(await errorMessage(page), null, fragment);
      assert.deepEqual(await report(page), ['MIT-licens', '2026', 'Kontakt: README'], fragment);
      await context.close();
    }
  });

  test('a fatal calculation in an address starts afresh without it', async () => {
    const fragment = '#d=chi-square&f=1000&x=1000';
    const expected = core.calculate({ distribution: 'chi-square', fields: ['1000'], threshold: '1000', upper: '', separator: '.', correlation: false, device: ANY_DEVICE });
    assert.equal(expected.status, 'fatal');
    const { page, context } = await openPage(browser, server.url + fragment);
    assert.equal(await errorMessage(page), expected.message);
    await reloadedBy(page, () => page.keyboard.press('Enter'));
    assert.equal(await hash(page), '');
    assert.equal(await errorMessage(page), null);
    assert.deepEqual(await report(page), ['MIT-licens', '2026', 'Kontakt: README']);
    await context.close();
  });
});

test('an address edited in place is calculated too', async () => {
  const { page, context } = await openPage(browser, server.url);
  await page.evaluate(() => {
    window.location.hash = '#d=binomial&f=10&f=0.5&x=3';
  });
  const expected = core.calculate({ distribution: 'binomial', fields: ['10', '0.5'], threshold: '3', upper: '', separator: '.', correlation: false, device: ANY_DEVICE });
  await until(page, () => document.getElementById('threshold').value === '3');
  assert.deepEqual(await shown(page), { report: expected.report, drawing: expected.name });
  await context.close();
});
