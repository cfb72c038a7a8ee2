// The page strokes the core's picture and nothing else: for every calculation of the shared table
// (tests/reference/cases.tsv) that leaves a picture, the canvas is handed exactly the module's
// strokes, pixel for pixel of the window's strip at ratio 1; and the marker and the bars land in
// the window's columns.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { closeError, fieldCount, fill, needs, openPage, repo, serveAndLaunch, site } from './harness.mjs';
import { builtCore } from './built.mjs';

const core = await builtCore(site);
const { strip, rows } = core.table();
// The number of fields of each row: a request holds exactly that many texts.
const fieldsOfRow = Object.fromEntries(rows.map((row) => [row.key, row.fields.length]));

// The rows written with a full stop (a comma's rows draw the same pictures) whose command gets as
// far as clearing the strip.
const cases = readFileSync(join(repo, 'tests', 'reference', 'cases.tsv'), 'utf8')
  .split('\n')
  .filter((line) => line.startsWith('calculate\t'))
  .map((line) => {
    const [, name, distribution, first, second, corr, separator, threshold, outcome, , cleared] =
      line.split('\t');
    return { name, distribution, fields: [first, second], correlation: corr === '1', separator,
             threshold, outcome, cleared: cleared === '1' };
  })
  .filter((c) => c.separator === '.' && (c.outcome === 'ok' || (c.outcome === 'message' && c.cleared)));

let server, browser;
serveAndLaunch((started, launched) => {
  server = started;
  browser = launched;
});

// A page at ratio 1 and a desktop's width whose canvas records what it is asked to stroke: each
// stroke's colour and the points handed to moveTo and lineTo, from the last clearing on. The
// page draws through the 2D context's prototype at each call, so wrapping it once the page has
// loaded records every later drawing.
async function recordingPage(options = {}) {
  const { context, page } = await openPage(browser, server.url, {
    viewport: { width: 800, height: 760 }, deviceScaleFactor: 1, ...options });
  await page.evaluate(() => {
    const proto = CanvasRenderingContext2D.prototype;
    const original = { fillRect: proto.fillRect, beginPath: proto.beginPath, moveTo: proto.moveTo,
                       lineTo: proto.lineTo, stroke: proto.stroke };
    window.strokes = [];
    let path = [];
    proto.fillRect = function (...args) {
      if (this.canvas.id === 'drawing') window.strokes = [];
      return original.fillRect.apply(this, args);
    };
    proto.beginPath = function () {
      path = [];
      return original.beginPath.call(this);
    };
    proto.moveTo = function (x, y) {
      path.push([x, y]);
      return original.moveTo.call(this, x, y);
    };
    proto.lineTo = function (x, y) {
      path.push([x, y]);
      return original.lineTo.call(this, x, y);
    };
    proto.stroke = function (...args) {
      if (this.canvas.id === 'drawing') window.strokes.push({ style: this.strokeStyle, points: path });
      return original.stroke.apply(this, args);
    };
  });
  // The pens' colours as a 2D context writes them back.
  const styles = await page.evaluate(() => {
    const probe = document.createElement('canvas').getContext('2d');
    const style = (name) => {
      probe.strokeStyle = getComputedStyle(document.querySelector(`[data-pen="${name}"]`)).color;
      return probe.strokeStyle;
    };
    return { [style('curve')]: 'curve', [style('marker')]: 'marker' };
  });
  return { context, page, styles };
}

async function run(page, c) {
  await fill(page, { distribution: 't', correlation: c.correlation });
  const count = await fieldCount(page, c.distribution);
  await fill(page, { distribution: c.distribution, fields: c.fields.slice(0, count),
                     threshold: c.threshold });
  await page.keyboard.press('Enter');
  if (c.outcome === 'message') {
    await page.waitForFunction(() => document.getElementById('error').open);
    await closeError(page);
  }
}

describe('the canvas strokes the module\'s picture', () => {
  test('the canvas is the strip, one canvas pixel per strip pixel', async () => {
    const { context, page } = await recordingPage();
    // The box to the nearest pixel: WebKit lays out in 64ths of a pixel (117.984375 for 118).
    const size = await page.$eval('#drawing', (canvas) => {
      const box = canvas.getBoundingClientRect();
      return [canvas.width, canvas.height, Math.round(box.width), Math.round(box.height)];
    });
    assert.deepEqual(size, [strip.width, strip.height, strip.width, strip.height]);
    await context.close();
  });

  test('every case of the table that clears the strip', async () => {
    assert.ok(cases.length > 20, `${cases.length} cases`);
    const { context, page, styles } = await recordingPage();
    for (const c of cases) {
      const answer = core.calculate({ distribution: c.distribution,
                                      fields: c.fields.slice(0, fieldsOfRow[c.distribution]),
                                      threshold: c.threshold, separator: c.separator,
                                      correlation: c.correlation, samples: strip.steps });
      assert.ok(answer.picture, `${c.name}: a picture`);
      await run(page, c);
      const drawn = await page.evaluate(() => window.strokes);
      assert.deepEqual(drawn.map(({ style, points }) => ({ pen: styles[style], points })),
                       answer.picture.strokes, c.name);
    }
    await context.close();
  });

  test('a narrow screen scales the same strokes down', async (t) => {
    if (needs(t, 'deviceScaleFactor')) return;
    const { context, page } = await recordingPage({ viewport: { width: 320, height: 700 },
                                                    deviceScaleFactor: 2 });
    await run(page, { distribution: 'normal', fields: ['0', '1'], threshold: '1.96',
                      outcome: 'ok', correlation: false });
    const [width, height, transform, points] = await page.$eval('#drawing', (canvas) => {
      const t = canvas.getContext('2d').getTransform();
      return [canvas.width, canvas.height, [t.a, t.d], window.strokes.at(-1).points];
    });
    assert.ok(width < strip.width * 2, `${width}`);
    assert.deepEqual(transform, [Math.fround(width / strip.width), Math.fround(height / strip.height)]);
    assert.deepEqual(points, [[303, 118], [303, 36]]);
    await context.close();
  });
});

// The marker's and the bars' columns read back from the canvas's pixels: a pen of two pixels on
// the line x covers the columns x - 1 and x, as the window's does.
describe('the columns in the canvas\'s pixels', () => {
  const inked = (page, colour) =>
    page.$eval('#drawing', (canvas, wanted) => {
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const columns = new Set();
      for (let i = 0; i < data.length; i += 4) {
        const rgb = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
        if (rgb === wanted) columns.add((i / 4) % canvas.width);
      }
      return [...columns].sort((a, b) => a - b);
    }, colour);
  const penColour = (page, name) =>
    page.evaluate((n) => getComputedStyle(document.querySelector(`[data-pen="${n}"]`)).color, name);

  test('the normal curve\'s marker at 1.96', async () => {
    const { context, page } = await recordingPage();
    await run(page, { distribution: 'normal', fields: ['0', '1'], threshold: '1.96', outcome: 'ok' });
    assert.deepEqual(await inked(page, await penColour(page, 'marker')), [302, 303]);
    await context.close();
  });

  test('the binomial\'s bars, the threshold\'s red', async () => {
    const { context, page } = await recordingPage();
    await run(page, { distribution: 'binomial', fields: ['5', '0.5'], threshold: '2', outcome: 'ok' });
    assert.deepEqual(await inked(page, await penColour(page, 'marker')), [146, 147]);
    assert.deepEqual(await inked(page, await penColour(page, 'curve')),
                     [2, 3, 74, 75, 218, 219, 290, 291, 362, 363]);
    await context.close();
  });

  // The marker goes from the strip's bottom to 2^31 rows above the window: its visible part is
  // the whole column, as in the window, however far away its end is.
  test('a marker whose end lies far outside', async () => {
    const { context, page } = await recordingPage();
    await run(page, { distribution: 'normal', fields: ['0', '1e300'], threshold: '1', outcome: 'ok' });
    assert.deepEqual(await inked(page, await penColour(page, 'marker')), [182, 183]);
    const rows = await page.$eval('#drawing', (canvas) => {
      const { data } = canvas.getContext('2d').getImageData(182, 0, 2, canvas.height);
      let full = 0;
      for (let i = 0; i < data.length; i += 8) if (data[i] > 200 && data[i + 1] < 60) full++;
      return full;
    });
    assert.equal(rows, strip.height);
    await context.close();
  });
});
