// The binding through core.mjs, as the page calls it: the shared table of cases
// (tests/reference/cases.tsv) and the picture in pixels. node --test, node 18 or later.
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

// A picture as the page strokes it: polylines of a pen, in whole pixels, no two following points
// equal (a line of length zero draws nothing in the window).
function assertPicture(picture) {
  assert.ok(picture && Array.isArray(picture.strokes), JSON.stringify(picture));
  for (const { pen, points } of picture.strokes) {
    assert.ok(pen === 'curve' || pen === 'marker', pen);
    assert.ok(points.length >= 2);
    points.forEach(([x, y], i) => {
      assert.ok(Number.isInteger(x) && Number.isInteger(y), `${x}, ${y}`);
      if (i > 0) assert.notDeepEqual([x, y], points[i - 1]);
    });
  }
}

for (const row of readCases()) {
  const [command, name, distribution, first, second, corr, separator] = row;
  const fields = [first, second].slice(0, fieldCount[distribution]);
  const correlation = corr === '1';
  if (command === 'calculate') {
    const [threshold, kind, ...expected] = row.slice(7);
    test(`calculate: ${name}`, () => {
      const result = core.calculate({ distribution, fields, threshold, upper: '', separator,
                                      correlation, samples: 100 });
      if (kind === 'ok') {
        assert.equal(result.status, 'ok', JSON.stringify(result));
        assert.deepEqual(result.report, expected);
        // The copy command's text is the panels' figures, where they show more than five zeros.
        const cells = result.copyText.split('\t');
        expected.forEach((panel, i) => {
          if (result.small[i] === '') assert.equal(cells[i], panel.split(' ').pop());
          else assert.match(cells[i], /^\d[.,]\d{4}E-\d+$/);
        });
        assertPicture(result.picture);
      } else if (kind === 'message') {
        assert.deepEqual({ status: result.status, message: result.message, cleared: result.cleared },
                         { status: 'message', message: expected[0], cleared: expected[1] === '1' });
        if (!result.cleared) assert.equal(result.picture, null);
        else assertPicture(result.picture);
      } else {
        assert.deepEqual(result, { status: 'fatal', message: expected[0] });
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
                                          upper: '', separator, correlation, samples: 100 });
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

test('strip: the window\'s drawing strip at ratio 1, its pen and the curve\'s steps', () => {
  assert.deepEqual(core.table().strip, { width: 367, height: 118, penWidth: 2, steps: 100 });
});

const calculate = (distribution, fields, threshold, more = {}) =>
  core.calculate({ distribution, fields: fields.slice(0, fieldCount[distribution]), threshold,
                   upper: '', separator: '.', correlation: false, samples: 100, ...more });

// Normal 0, 1 on [-3, 3] x [0, 2.5]: 367 / 6 pixels a unit across, 406 / 2.5 up from the strip's
// bottom (row 118 of the strip, 406 of the window). The marker at 1.96 stands in column
// trunc(4.96 * 367 / 6) = 303 up to trunc(406 - 0.5 * 162.4) - 288 = 36, the zero line in column
// trunc(183.5) = 183 up to trunc(406 - 16.24) - 288 = 101.
test('picture: the curve, the zero line and the marker', () => {
  const { picture } = calculate('normal', ['0', '1'], '1.96');
  assert.deepEqual(picture.strokes.map((s) => s.pen), ['curve', 'curve', 'marker']);
  assert.deepEqual(picture.strokes[1].points, [[183, 118], [183, 101]]);
  assert.deepEqual(picture.strokes[2].points, [[303, 118], [303, 36]]);
  const curve = picture.strokes[0].points;
  assert.deepEqual(curve[0], [0, 117]);
  assert.equal(Math.min(...curve.map(([, y]) => y)), 53); // trunc(406 - 0.39894 * 162.4) - 288
  // Four steps: five points, the ends and three between.
  const coarse = calculate('normal', ['0', '1'], '1.96', { samples: 4 }).picture.strokes[0].points;
  assert.deepEqual(coarse.map(([x]) => x), [0, 91, 183, 275, 367]);
});

// Binomial 5, 1/2 on [-0.05, 5.05] x [0, 3.8 * 10 / 32]: a bar in column trunc((i + 0.05) * 367
// / 5.1), up to trunc(406 - p * 406 / 1.1875) - 288.
test('picture: one bar per value, the threshold\'s with the marker', () => {
  const { picture } = calculate('binomial', ['5', '0.5'], '2');
  assert.deepEqual(picture.strokes, [
    { pen: 'curve', points: [[3, 118], [3, 107]] },
    { pen: 'curve', points: [[75, 118], [75, 64]] },
    { pen: 'marker', points: [[147, 118], [147, 11]] },
    { pen: 'curve', points: [[219, 118], [219, 11]] },
    { pen: 'curve', points: [[291, 118], [291, 64]] },
    { pen: 'curve', points: [[363, 118], [363, 107]] },
  ]);
});

// Not a number is never a pixel of its own: the mapping truncates it to column 0 as the window
// does, and a run of bars without a figure is one bar per pixel column.
test('picture: figures of no number', () => {
  const chi = calculate('chi-square', ['-1', ''], '-1').picture;
  assert.deepEqual(chi.strokes, [{ pen: 'marker', points: [[0, 118], [0, 16]] }]);
  const bars = calculate('binomial', ['5000', '1'], '2500').picture.strokes;
  const columns = bars.map(({ points }) => points[0][0]);
  assert.equal(new Set(columns).size, columns.length, 'one bar per column');
  assert.ok(columns.length <= 367);
  assert.ok(bars.every(({ points }) => points[1][1] === -288), 'the full height: the client\'s top');
});

// A marker far outside the window is clamped to the int's limits, beyond the strip.
test('picture: thresholds far outside the world window', () => {
  const far = calculate('normal', ['0', '1'], '1e10').picture.strokes.at(-1);
  assert.deepEqual(far, { pen: 'marker', points: [[2147483647, 118], [2147483647, 36]] });
  const below = calculate('t', ['10', ''], '-1e10').picture.strokes.at(-1);
  assert.deepEqual(below.points.map(([x]) => x), [-2147483648, -2147483648]);
  // The strip's top moves the int's lowest row below what an int holds: no digit is lost.
  const tall = calculate('normal', ['0', '1e300'], '1').picture.strokes.at(-1);
  assert.deepEqual(tall, { pen: 'marker', points: [[183, 118], [183, -2147483648 - 288]] });
});

test('a fault partway along the curve leaves the curve up to it, and no marker', () => {
  const result = calculate('chi-square', ['249', ''], '250');
  assert.equal(result.status, 'message');
  assert.equal(result.cleared, true);
  assert.deepEqual(result.picture.strokes.map(({ pen }) => pen), ['curve']);
  assert.ok(result.picture.strokes[0].points.length > 10);
});

test('a fault after the strip is cleared leaves what was drawn: here nothing', () => {
  for (const [fields, threshold, message] of [
    [['1e300', '1'], '1e300', 'Floating point division by zero.'],
    [['1e308', '1e307'], '1e308', 'Floating point overflow.'],
  ]) {
    const result = calculate('normal', fields, threshold);
    assert.deepEqual(result, { status: 'message', message, cleared: true, picture: { strokes: [] } });
  }
});

test('the module stays usable after a fatal exit', () => {
  const fatal = core.calculate({ distribution: 'chi-square', fields: ['1000'],
                                 threshold: '1000', upper: '', separator: '.', correlation: false,
                                 samples: 100 });
  assert.equal(fatal.status, 'fatal');
  const after = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '1.96',
                                 upper: '', separator: '.', correlation: false, samples: 100 });
  assert.deepEqual(after.report, [' <: 0.97500', ' 2*: 0.05000', ' >: 0.02500']);
});

// The answers beyond the panels, as the page shows them.
test('an interval between the thresholds, both kinds, with the ends as typed', () => {
  const normal = calculate('normal', ['0', '1'], '-1,96', { upper: '1,96', separator: ',' });
  assert.equal(normal.interval, 'P(-1,96 < X < 1,96) = 0,95000');
  const binomial = calculate('binomial', ['20', '0,3'], '4', { upper: '8', separator: ',' });
  assert.equal(binomial.interval, 'P(4 ≤ X ≤ 8) = 0,77958');
  assert.match(binomial.announcement, /; P\(4 ≤ X ≤ 8\) = 0,77958; Middelværdi: 6,00000; Spredning: 2,04939$/);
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
