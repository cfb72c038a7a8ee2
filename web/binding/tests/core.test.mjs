// The binding through core.mjs, as the page calls it: the shared table of cases
// (tests/reference/cases.tsv) and the picture's plan. node --test, node 18 or later.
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

for (const row of readCases()) {
  const [command, name, distribution, first, second, corr, separator] = row;
  const fields = [first, second].slice(0, fieldCount[distribution]);
  const correlation = corr === '1';
  if (command === 'calculate') {
    const [threshold, kind, ...expected] = row.slice(7);
    test(`calculate: ${name}`, () => {
      const result = core.calculate({ distribution, fields, threshold, separator, correlation,
                                      samples: 100 });
      if (kind === 'ok') {
        assert.equal(result.status, 'ok', JSON.stringify(result));
        assert.deepEqual(result.report, expected);
        // The copy command's text is the panels' figures.
        assert.equal(result.copyText, expected.map((panel) => panel.split(' ').pop()).join('\t'));
      } else if (kind === 'message') {
        assert.deepEqual({ status: result.status, message: result.message, cleared: result.cleared },
                         { status: 'message', message: expected[0], cleared: expected[1] === '1' });
        if (!result.cleared) assert.equal(result.plan, null);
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
                                          separator, correlation, samples: 100 });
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

test('plan: the curve sampled from its start to its end in the given steps', () => {
  const { plan } = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '1.96',
                                    separator: '.', correlation: false, samples: 4 });
  assert.equal(plan.bars, null);
  const xs = plan.curve.points.map(([x]) => x);
  assert.deepEqual(xs, [plan.world.xmin, -1.5, 0, 1.5, plan.world.xmax]);
  const density = (x) => Math.exp(-x * x / 2) / Math.sqrt(2 * Math.PI);
  for (const [x, y] of plan.curve.points) assert.ok(Math.abs(y - density(x)) < 1e-9, `${x} ${y}`);
  assert.equal(plan.curve.marker, 1.96);
  assert.equal(plan.curve.zeroLine, true);
  const longer = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '0',
                                  separator: '.', correlation: false, samples: 100 });
  assert.equal(longer.plan.curve.points.length, 101);
});

test('plan: one bar per value, the threshold\'s bar red', () => {
  const { plan } = core.calculate({ distribution: 'binomial', fields: ['5', '0.5'],
                                    threshold: '2', separator: '.', correlation: false,
                                    samples: 100 });
  assert.equal(plan.curve, null);
  assert.deepEqual(plan.bars.bars.map(([first, last, p]) => [first, last, p * 32]),
                   [[0, 0, 1], [1, 1, 5], [2, 2, 10], [3, 3, 10], [4, 4, 5], [5, 5, 1]]);
  assert.equal(plan.bars.red, 2);
});

test('a fault after the strip is cleared leaves the partial drawing as the plan', () => {
  const result = core.calculate({ distribution: 'chi-square', fields: ['258'],
                                  threshold: '250', separator: '.', correlation: false,
                                  samples: 100 });
  assert.equal(result.cleared, true);
  assert.equal('report' in result, false);
  assert.ok(result.plan === null || result.plan.curve === null ||
            result.plan.curve.marker === null);
});

test('the module stays usable after a fatal exit', () => {
  const fatal = core.calculate({ distribution: 'chi-square', fields: ['1000'],
                                 threshold: '1000', separator: '.', correlation: false,
                                 samples: 100 });
  assert.equal(fatal.status, 'fatal');
  const after = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '1.96',
                                 separator: '.', correlation: false, samples: 100 });
  assert.deepEqual(after.report, [' <: 0.97500', ' 2*: 0.05000', ' >: 0.02500']);
});
