// The binding through core.mjs, as the page calls it: the shared table of cases
// (tests/reference/cases.tsv) at several devices and the page's picture. node --test, node 18 or later.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

// core.mjs as the build wrote it beside the module: SANDSYNLIGHED_CORE_DIR names that folder.
const folder = process.env.SANDSYNLIGHED_CORE_DIR;
if (!folder) throw new Error('SANDSYNLIGHED_CORE_DIR: the folder of the built core.mjs');
const { loadCore } = await import(pathToFileURL(resolve(folder, 'core.mjs')).href);

const core = await loadCore();

// The number of fields of each row: a request holds exactly that many texts.
const fieldCount = Object.fromEntries(core.table().rows.map((row) => [row.key, row.fields.length]));

// The columns of a row by its command and outcome. A row that does not fit stops the tests, as it
// stops the window's (tests/support/cases.cpp): none runs over a table that lost cases.
const columns = {
  calculate: { ok: 12, message: 11, fatal: 10 },
  find: { ok: 12, refused: 11, message: 11 },
};

function readCases() {
  const text = readFileSync(new URL('../../../tests/reference/cases.tsv', import.meta.url), 'utf8');
  const rows = [];
  text.split('\n').forEach((line, index) => {
    if (line === '' || line.startsWith('#')) return;
    const row = line.split('\t');
    const [command] = row;
    const kind = row[command === 'find' ? 9 : 8];
    const expected = Object.hasOwn(columns, command) && Object.hasOwn(columns[command], kind)
      ? columns[command][kind] : undefined;
    if (row.length !== expected || line.includes('\r')) {
      throw new Error(`cases.tsv:${index + 1}: not a row of "${command}" with outcome "${kind}"`);
    }
    rows.push(row);
  });
  for (const command of Object.keys(columns)) {
    if (!rows.some((row) => row[0] === command)) throw new Error(`cases.tsv: no "${command}" row`);
  }
  return rows;
}

// The devices every case is drawn for: a laptop, a phone at ratio 3, a narrow one at 2, the
// smallest there is.
const devices = [
  { width: 560, height: 280, ratio: 1 },
  { width: 1080, height: 720, ratio: 3 },
  { width: 640, height: 200, ratio: 2 },
  { width: 1, height: 1, ratio: 0.25 },
];

// A picture as the page draws it: items of the contract's kinds, finite coordinates, at the
// device asked for; one cut short by a fault holds no axis, text or shading.
function assertPicture(picture, device, complete) {
  assert.ok(picture && Array.isArray(picture.items), JSON.stringify(picture));
  assert.deepEqual([picture.width, picture.height, picture.ratio],
                   [device.width, device.height, device.ratio]);
  for (const item of picture.items) {
    assert.ok(['fill', 'stroke', 'text'].includes(item.kind), item.kind);
    if (!complete) assert.ok(item.kind === 'stroke' && item.pen !== 'marker', JSON.stringify(item));
    if (item.kind === 'text') {
      assert.ok(Number.isFinite(item.x) && Number.isFinite(item.y) && item.size > 0);
      continue;
    }
    assert.ok(item.points.length >= (item.kind === 'fill' ? 3 : 2));
    for (const [x, y] of item.points) assert.ok(Number.isFinite(x) && Number.isFinite(y), `${x}, ${y}`);
  }
  // A finished picture always has its marker: a line, the threshold's bar or an arrow.
  if (complete) assert.ok(picture.items.some((item) => item.pen === 'marker'), 'no marker');
}

for (const row of readCases()) {
  const [command, name, distribution, first, second, corr, separator] = row;
  const fields = [first, second].slice(0, fieldCount[distribution]);
  const correlation = corr === '1';
  if (command === 'calculate') {
    const [threshold, kind, ...expected] = row.slice(7);
    // The window's drawing decides how a case ends: at every device the same.
    test(`calculate: ${name}`, () => {
      for (const device of devices) {
        const result = core.calculate({ distribution, fields, threshold, upper: '', separator,
                                        correlation, device });
        if (kind === 'ok') {
          assert.equal(result.status, 'ok', JSON.stringify(result));
          assert.deepEqual(result.report, expected);
          // The copy command's text is the panels' figures, where they show more than five zeros.
          const cells = result.copyText.split('\t');
          expected.forEach((panel, i) => {
            if (result.small[i] === '') assert.equal(cells[i], panel.split(' ').pop());
            else assert.match(cells[i], /^\d[.,]\d{4}E-\d+$/);
          });
          assertPicture(result.picture, device, true);
        } else if (kind === 'message') {
          assert.deepEqual({ status: result.status, message: result.message, cleared: result.cleared },
                           { status: 'message', message: expected[0], cleared: expected[1] === '1' });
          if (!result.cleared) assert.equal(result.picture, null);
          else assertPicture(result.picture, device, false);
        } else {
          assert.deepEqual(result, { status: 'fatal', message: expected[0] });
        }
      }
    });
  } else {
    const [tail, probability, kind, expected, panel] = row.slice(7);
    test(`find: ${name}`, () => {
      const result = core.find({ distribution, fields, separator, correlation, tail, probability });
      if (kind !== 'ok') {
        assert.deepEqual(result, { status: kind, message: expected });
        return;
      }
      assert.deepEqual(result, { status: 'ok', threshold: expected });
      // The page calculates the threshold found as on OK: the asked figure shows in its panel.
      const { report } = core.calculate({ distribution, fields, threshold: result.threshold,
                                          upper: '',
                                          separator, correlation, device: devices[0] });
      assert.equal(report[['<', '2*', '>'].indexOf(tail)], panel);
    });
  }
}

test('table: the six distributions in the radio buttons\' order', () => {
  const table = core.table().rows;
  assert.deepEqual(table.map((row) => row.key),
                   ['normal', 't', 'chi-square', 'F', 'binomial', 'Poisson']);
  assert.deepEqual(table.map((row) => row.shape),
                   ['curve', 'curve', 'curve', 'curve', 'bars', 'bars']);
  assert.deepEqual(table.map((row) => row.correlation), [false, true, false, false, false, false]);
  assert.deepEqual(table[4].fields.map((field) => field.integer), [true, false]);
});

const calculate = (distribution, fields, threshold, more = {}) =>
  core.calculate({ distribution, fields: fields.slice(0, fieldCount[distribution]), threshold,
                   upper: '',
                   separator: '.', correlation: false, device: devices[0], ...more });

test('the table no longer holds the window\'s strip: its layout is the window\'s', () => {
  assert.deepEqual(Object.keys(core.table()), ['rows', 'texts', 'answers']);
});

// The points come through the module's memory: each item's own, read before the next call.
test('picture: the items of a curve, in drawing order, with their numbers', () => {
  const { picture, panelTints } = calculate('normal', ['0', '1'], '1,96', { separator: ',' });
  const kinds = picture.items.map((item) => item.tint ?? item.pen ?? item.role);
  assert.deepEqual(kinds.slice(0, 3), ['below', 'above', 'axis']);
  assert.ok(kinds.includes('curve') && kinds.includes('marker'));
  const texts = picture.items.filter((item) => item.kind === 'text');
  assert.deepEqual(texts.filter((t) => t.role === 'threshold').map((t) => t.text), ['1,96']);
  assert.ok(texts.some((t) => t.role === 'tick' && t.text === '0'), JSON.stringify(texts));
  assert.deepEqual(panelTints, ['below', 'above', 'above']);
  const curve = picture.items.find((item) => item.pen === 'curve');
  assert.ok(curve.points.length > 400, `${curve.points.length}`);
  // Fractions where the canvas can draw them.
  assert.ok(curve.points.some(([x, y]) => !Number.isInteger(x) || !Number.isInteger(y)));
  const copy = curve.points.map((point) => [...point]);
  const again = calculate('binomial', ['5', '0.5'], '2').picture;
  assert.deepEqual(curve.points, copy, 'the next call leaves the last answer as it was');
  assert.deepEqual(again.items.filter((item) => item.kind === 'stroke' && item.cap === 'butt' &&
                                                 item.pen !== 'axis').map((item) => item.pen),
                   ['below', 'below', 'marker', 'above', 'above', 'above']);
});

test('a fault partway along the curve leaves the curve up to it, and no marker', () => {
  const result = calculate('chi-square', ['249', ''], '250');
  assert.equal(result.status, 'message');
  assert.equal(result.cleared, true);
  assert.deepEqual(result.picture.items.map(({ pen }) => pen), ['curve']);
  assert.ok(result.picture.items[0].points.length > 10);
});

test('a fault after the strip is cleared leaves what was drawn: here nothing', () => {
  for (const [fields, threshold, message] of [
    [['1e300', '1'], '1e300', 'Floating point division by zero.'],
    [['1e308', '1e307'], '1e308', 'Floating point overflow.'],
  ]) {
    const result = calculate('normal', fields, threshold);
    assert.deepEqual(result, { status: 'message', message, cleared: true,
                               picture: { ...devices[0], items: [] } });
  }
});

test('the module stays usable after a fatal exit', () => {
  const fatal = core.calculate({ distribution: 'chi-square', fields: ['1000'],
                                 threshold: '1000', upper: '', separator: '.', correlation: false,
                                 device: devices[0] });
  assert.equal(fatal.status, 'fatal');
  const after = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '1.96',
                                 upper: '',
                                 separator: '.', correlation: false, device: devices[0] });
  assert.deepEqual(after.report, [' <: 0.97500', ' 2*: 0.05000', ' >: 0.02500']);
});

// The answers beyond the panels, as the page shows them.
test('an interval between the thresholds, both kinds, with the ends as typed', () => {
  const normal = calculate('normal', ['0', '1'], '-1,96', { upper: '1,96', separator: ',' });
  assert.equal(normal.interval, 'P(-1,96 < X < 1,96) = 0,95000');
  const binomial = calculate('binomial', ['20', '0,3'], '4', { upper: '8', separator: ',' });
  assert.equal(binomial.interval, 'P(4 ≤ X ≤ 8) = 0,77958');
  assert.equal(binomial.announcement, '<: 0,10709; = : 0,13042; >: 0,76249; P(4 ≤ X ≤ 8) = 0,77958');
  assert.equal(calculate('normal', ['0', '1'], '1').interval, null);
});

test('the upper threshold\'s messages, before anything is drawn', () => {
  for (const [upper, message] of [
    ['1', 'Den øvre grænseværdi skal være større end grænseværdien'],
    ['-2', 'Den øvre grænseværdi skal være større end grænseværdien'],
    ['2,5', "'2,5' is not a valid floating point value."],
    ['1e999', 'Floating point overflow.'],
  ]) {
    assert.deepEqual(calculate('normal', ['0', '1'], '1', { upper }),
                     { status: 'message', message, cleared: false, picture: null }, upper);
  }
  // The threshold's own message comes first.
  assert.equal(calculate('normal', ['0', '1'], '', { upper: 'x' }).message, 'Indtast grænseværdi');
});

test('a tail too small for five decimals in significant figures, spoken and copied', () => {
  const answer = calculate('normal', ['0', '1'], '6', { separator: ',' });
  assert.deepEqual(answer.report, [' <: 1,00000', ' 2*: 0,00000', ' >: 0,00000']);
  assert.deepEqual(answer.small, ['', '(1,9732·10⁻⁹)', '(9,8659·10⁻¹⁰)']);
  assert.equal(answer.copyText, '1,00000\t1,9732E-9\t9,8659E-10');
  assert.match(answer.announcement, /^<: 1,00000; 2\*: 0,00000 \(1,9732 gange 10 i minus 9\); >: 0,00000 \(9,8659 gange 10 i minus 10\)/);
});

test('the moments, and where none exists', () => {
  assert.deepEqual(calculate('binomial', ['20', '0.3'], '4').moments,
                   [{ label: 'Middelværdi', text: '6.00000' }, { label: 'Spredning', text: '2.04939' }]);
  assert.deepEqual(calculate('t', ['2'], '1').moments.map((m) => m.text), ['0.00000', 'findes ikke']);
  assert.equal(calculate('Poisson', ['-2'], '4').moments, null);
});

test('the discrete table: the rows five decimals show, the threshold\'s marked', () => {
  const { table } = calculate('binomial', ['20', '0,3'], '4', { separator: ',' });
  assert.equal(table.rows.length, 17);
  assert.deepEqual(table.header, ['k', 'P(X = k)', 'P(X ≤ k)', 'P(X ≥ k)']);
  assert.deepEqual(table.rows[4], { cells: ['4', '0,13042', '0,23751', '0,89291'], threshold: true });
  assert.equal(table.rows.filter((row) => row.threshold).length, 1);
  assert.equal(table.text.split('\n').length, 18);
  assert.equal(calculate('normal', ['0', '1'], '1').table, null);
});

test('an interval is shaded as one area between its two markers, the rest lighter', () => {
  const { picture, panelTints } = calculate('normal', ['0', '1'], '-1,96', { upper: '1,96', separator: ',' });
  // The panels' areas are not the ones shaded: no swatch stands for them, and the picture's words
  // tell the interval.
  assert.deepEqual(panelTints, [null, null, null]);
  const { description } = calculate('normal', ['0', '1'], '-1,96', { upper: '1,96', separator: ',' });
  assert.match(description, /fra -1,96 til 1,96 er farvet/);
  const tints = picture.items.filter((item) => item.kind === 'fill').map((item) => item.tint);
  assert.deepEqual([...new Set(tints)].sort(), ['between', 'outside']);
  assert.equal(tints.filter((tint) => tint === 'between').length, 1);
  const bars = calculate('binomial', ['20', '0,3'], '4', { upper: '8', separator: ',' }).picture;
  const pens = bars.items.filter((item) => item.kind === 'stroke').map((item) => item.pen);
  assert.ok(pens.includes('between') && pens.includes('outside'), pens.join(' '));
  assert.ok(!pens.includes('below') && !pens.includes('above'), pens.join(' '));
});
