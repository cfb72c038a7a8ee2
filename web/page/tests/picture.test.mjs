// The page draws the core's picture and nothing else, at the canvas's own device pixels: for
// every calculation of the shared table (tests/reference/cases.tsv) that leaves a picture, the
// canvas is handed exactly the module's fills, strokes and texts for that canvas's size and ratio,
// in each role's colour; a new width asks the core again; the copy is the picture at twice the
// size, and the saved SVG holds the very items the canvas drew.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { closeError, fieldCount, fill, needs, openPage, repo, serveAndLaunch, site, until } from './harness.mjs';
import { builtCore } from './built.mjs';

const core = await builtCore(site);
const { rows } = core.table();
// The number of fields of each row: a request holds exactly that many texts.
const fieldsOfRow = Object.fromEntries(rows.map((row) => [row.key, row.fields.length]));

// The rows written with a full stop (a comma's rows draw the same pictures) whose command gets as
// far as clearing the picture.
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

// The pictures a student looks at first, as typed into the form.
const looks = [
  { distribution: 'normal', fields: ['0', '1'], threshold: '1.96', outcome: 'ok' },
  { distribution: 't', fields: ['10'], threshold: '2.228', outcome: 'ok' },
  { distribution: 'binomial', fields: ['20', '0.3'], threshold: '4', outcome: 'ok' },
  { distribution: 'normal', fields: ['0', '1'], threshold: '6', outcome: 'ok' },
];

let server, browser;
serveAndLaunch((started, launched) => {
  server = started;
  browser = launched;
});

// A page whose canvases record what they are asked to draw, from each one's last clearing on:
// fills and strokes with their colour (a pattern as "pattern"), width and points, texts with
// their colour, font, alignment and place. The page draws through the 2D context's prototype at
// each call, so wrapping it once the page has loaded records every later drawing.
async function recordingPage(options = {}) {
  const opened = await openPage(browser, server.url, {
    viewport: { width: 800, height: 760 }, deviceScaleFactor: 1, ...options });
  await opened.page.evaluate(() => {
    const proto = CanvasRenderingContext2D.prototype;
    const original = {};
    for (const name of ['fillRect', 'beginPath', 'moveTo', 'lineTo', 'fill', 'stroke', 'fillText'])
      original[name] = proto[name];
    window.drawn = { drawing: [], other: [] };
    const log = (ctx) => window.drawn[ctx.canvas.id === 'drawing' ? 'drawing' : 'other'];
    const style = (s) => (typeof s === 'string' ? s : 'pattern');
    let path = [];
    proto.fillRect = function (...args) {
      window.drawn[this.canvas.id === 'drawing' ? 'drawing' : 'other'] = [];
      window.drawn.size = [this.canvas.width, this.canvas.height];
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
    proto.fill = function (...args) {
      log(this).push({ kind: 'fill', style: style(this.fillStyle), points: path });
      return original.fill.apply(this, args);
    };
    proto.stroke = function (...args) {
      log(this).push({ kind: 'stroke', style: style(this.strokeStyle), width: this.lineWidth, cap: this.lineCap,
                       points: path });
      return original.stroke.apply(this, args);
    };
    proto.fillText = function (text, x, y, ...rest) {
      const t = this.getTransform();
      log(this).push({ kind: 'text', style: style(this.fillStyle), text, x, y, align: this.textAlign,
                       font: this.font, identity: t.isIdentity });
      return original.fillText.call(this, text, x, y, ...rest);
    };
  });
  return opened;
}

// The roles' colours as a 2D context writes them back, kind by kind.
const roleColours = (page) =>
  page.evaluate(() => {
    const probe = document.createElement('canvas').getContext('2d');
    const colours = {};
    for (const kind of ['fill', 'pen', 'text']) {
      colours[kind] = {};
      for (const element of document.querySelectorAll(`.palette [data-${kind}]`)) {
        probe.fillStyle = '#010203';
        probe.fillStyle = getComputedStyle(element).color;
        colours[kind][element.dataset[kind]] = probe.fillStyle;
      }
    }
    return colours;
  });

// What the canvas was handed.
const drawnItems = (page, which = 'drawing') => page.evaluate((w) => window.drawn[w], which);

// The canvas's drawing against the core's picture, item by item: a fill or a stroke in its
// role's colour with the core's very points, a stroke in its width (which a 2D context may keep
// in single precision) and cap, a text in its role's colour and size where the core placed it.
async function assertDrawn(page, drawn, picture, name) {
  const colours = await roleColours(page);
  const expected = picture.items;
  assert.equal(drawn.length, expected.length, `${name}: ${drawn.length} items drawn, ${expected.length} in the picture`);
  drawn.forEach((d, i) => {
    const e = expected[i];
    const at = `${name}: item ${i}`;
    if (e.kind === 'fill') {
      assert.deepEqual(d, { kind: 'fill', style: colours.fill[e.tint], points: e.points }, at);
      return;
    }
    if (e.kind === 'stroke') {
      const { width, ...rest } = d;
      assert.deepEqual(rest, { kind: 'stroke', style: colours.pen[e.pen], cap: e.cap, points: e.points }, at);
      assert.ok(Math.abs(width - e.width) <= 1e-6 * e.width, `${at}: width ${width} for ${e.width}`);
      return;
    }
    const { y, font, identity, ...rest } = d;
    assert.deepEqual(rest, { kind: 'text', style: colours.text[e.role], text: e.text, x: e.x, align: e.align }, at);
    assert.ok(identity, `${name}: text ${i} drawn in device pixels`);
    assert.match(font, new RegExp(`^${e.size}px `), `${name}: text ${i}'s size`);
    // On its baseline: below its line's top, above its bottom, within its size of the anchor.
    const side = { top: 1, bottom: -1, middle: 0 }[e.baseline];
    assert.ok(Math.abs(y - e.y) < e.size, `${name}: text ${i} at ${y} for ${e.y}`);
    if (side) assert.equal(Math.sign(y - e.y), side, `${name}: text ${i} at ${y} for ${e.y} (${e.baseline})`);
  });
}

// The canvas's device as the page would ask for it.
const deviceOfPage = (page) =>
  page.$eval('#drawing', (c) => ({ width: c.width, height: c.height, ratio: window.devicePixelRatio }));

function coreAnswer(c, device) {
  return core.calculate({ distribution: c.distribution, fields: c.fields.slice(0, fieldsOfRow[c.distribution]),
                          threshold: c.threshold, upper: '', separator: '.', correlation: Boolean(c.correlation),
                          device });
}

async function run(page, c) {
  await fill(page, { distribution: 't', correlation: Boolean(c.correlation) });
  const count = await fieldCount(page, c.distribution);
  await fill(page, { distribution: c.distribution, fields: c.fields.slice(0, count), threshold: c.threshold });
  await page.keyboard.press('Enter');
  if (c.outcome === 'message') {
    await page.waitForFunction(() => document.getElementById('error').open);
    await closeError(page);
  }
}

describe('the canvas draws the core\'s picture for its own device', () => {
  test('every case of the table that clears the picture, at a laptop\'s width', async () => {
    assert.ok(cases.length > 20, `${cases.length} cases`);
    const { context, page } = await recordingPage();
    const device = await deviceOfPage(page);
    for (const c of cases) {
      await run(page, c);
      const answer = coreAnswer(c, device);
      assert.ok(answer.picture, `${c.name}: a picture`);
      assert.deepEqual([answer.picture.width, answer.picture.height], [device.width, device.height]);
      await assertDrawn(page, await drawnItems(page), answer.picture, c.name);
    }
    await context.close();
  });

  for (const [name, options] of Object.entries({
    'a phone at ratio 3': { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3 },
    'a laptop at ratio 2': { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2 },
  }))
    test(`the first pictures on ${name}`, async (t) => {
      if (needs(t, 'deviceScaleFactor')) return;
      const { context, page } = await recordingPage(options);
      const device = await deviceOfPage(page);
      assert.equal(device.ratio, options.deviceScaleFactor);
      for (const c of looks) {
        await run(page, c);
        await assertDrawn(page, await drawnItems(page), coreAnswer(c, device).picture, `${c.distribution} ${c.threshold}`);
      }
      await context.close();
    });

  test('a new width asks the core for the picture at the new size', async () => {
    const { context, page } = await recordingPage();
    await run(page, looks[1]);
    const before = await deviceOfPage(page);
    await page.setViewportSize({ width: 520, height: 760 });
    await until(page, (width) => document.getElementById('drawing').width !== width, 5000, before.width);
    const after = await deviceOfPage(page);
    assert.ok(after.width < before.width, `${after.width} after ${before.width}`);
    // The resize observer's callback draws once the layout has settled.
    await until(page, (size) => window.drawn.size?.[0] === size, 5000, after.width);
    await assertDrawn(page, await drawnItems(page), coreAnswer(looks[1], after).picture, 'after the resize');
    await context.close();
  });

  // The marker's column in the canvas's own pixels: the picture lands where the core put it.
  test('the marker stands at its x in the canvas\'s pixels', async () => {
    const { context, page } = await recordingPage();
    await run(page, looks[0]);
    const marker = coreAnswer(looks[0], await deviceOfPage(page)).picture.items
      .find((item) => item.kind === 'stroke' && item.pen === 'marker');
    const column = await page.$eval('#drawing', (canvas) => {
      const probe = document.createElement('canvas').getContext('2d');
      probe.fillStyle = getComputedStyle(document.querySelector('.palette [data-pen="marker"]')).color;
      const [r, g, b] = probe.fillStyle.match(/[0-9a-f]{2}/g).map((h) => parseInt(h, 16));
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const counts = new Array(canvas.width).fill(0);
      for (let i = 0; i < data.length; i += 4)
        if (Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) < 40) counts[(i / 4) % canvas.width]++;
      return counts.indexOf(Math.max(...counts)) + 0.5;
    });
    assert.ok(Math.abs(column - marker.points[0][0]) <= 1, `column ${column}, marker at ${marker.points[0][0]}`);
    await context.close();
  });
});

// Forced colours have no tints: each area is a hatching, its own direction per side, on the
// canvas and in the swatch alike.
test('forced colours hatch the areas and their swatches', async (t) => {
  if (needs(t, 'forcedColors')) return;
  const { context, page } = await recordingPage({ forcedColors: 'active' });
  await run(page, looks[0]);
  const drawn = await drawnItems(page);
  const fills = coreAnswer(looks[0], await deviceOfPage(page)).picture.items.filter((item) => item.kind === 'fill');
  assert.ok(fills.length >= 2, `${fills.length} areas`);
  assert.deepEqual(drawn.filter((d) => d.kind === 'fill').map((d) => d.style), fills.map(() => 'pattern'));
  const swatches = await page.evaluate(() =>
    [0, 2].map((i) => getComputedStyle(document.getElementById(`figure-${i}`), '::before').backgroundImage));
  assert.ok(swatches.every((image) => image.includes('repeating-linear-gradient')), JSON.stringify(swatches));
  assert.notEqual(swatches[0], swatches[1]);
  await context.close();
});

describe('the report\'s swatches', () => {
  test('each figure carries the tint of its area, in the picture\'s colour', async () => {
    const { context, page } = await recordingPage();
    for (const c of [looks[0], looks[2]]) {
      await run(page, c);
      const answer = coreAnswer(c, await deviceOfPage(page));
      const shown = await page.evaluate(() =>
        [0, 1, 2].map((i) => {
          const figure = document.getElementById(`figure-${i}`);
          const swatch = getComputedStyle(figure, '::before');
          const fill = document.querySelector(`.palette [data-fill="${figure.dataset.tint}"]`) ??
                       document.querySelector(`.palette [data-pen="${figure.dataset.tint}"]`);
          return { tint: figure.dataset.tint ?? null, shown: swatch.content !== 'none' && swatch.width !== '0px',
                   swatch: swatch.backgroundColor, colour: fill ? getComputedStyle(fill).color : null };
        }),
      );
      assert.deepEqual(shown.map((s) => s.tint), answer.panelTints.map((tint) => tint ?? null), c.distribution);
      for (const s of shown.filter((each) => each.tint)) {
        assert.ok(s.shown, `${c.distribution}: the swatch of ${s.tint} shows`);
        assert.equal(s.swatch, s.colour, `${c.distribution}: the swatch of ${s.tint}`);
      }
    }
    await context.close();
  });
});

describe('taken away', () => {
  // The copy's and the saved file's bytes, caught where the page hands them to the browser.
  async function catchFiles(page) {
    await page.evaluate(() => {
      window.taken = [];
      const keep = async (name, blob) => {
        const bitmap = blob.type === 'image/png' ? await createImageBitmap(blob) : null;
        window.taken.push({ name, type: blob.type, text: blob.type === 'image/svg+xml' ? await blob.text() : null,
                            size: bitmap ? [bitmap.width, bitmap.height] : null });
      };
      Object.defineProperty(navigator, 'clipboard', {
        configurable: true,
        value: { write: async ([item]) => keep('clipboard', await item.getType('image/png')) },
      });
      // The page's policy lets it fetch nothing from a blob: address; the blob is kept as made.
      const blobs = new Map();
      const createObjectURL = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        const address = createObjectURL(blob);
        blobs.set(address, blob);
        return address;
      };
      HTMLAnchorElement.prototype.click = function () {
        keep(this.download, blobs.get(this.href));
      };
    });
  }

  test('"Kopiér billede" copies the picture drawn at twice the canvas\'s size', async () => {
    const { context, page } = await recordingPage();
    await catchFiles(page);
    await run(page, looks[2]);
    const device = await deviceOfPage(page);
    await page.click('#copy-picture');
    const [copied] = await until(page, () => (window.taken.length ? window.taken : null));
    assert.deepEqual([copied.type, copied.size], ['image/png', [device.width * 2, device.height * 2]]);
    const twice = { width: device.width * 2, height: device.height * 2, ratio: device.ratio * 2 };
    await assertDrawn(page, await drawnItems(page, 'other'), coreAnswer(looks[2], twice).picture, 'the copy');
    await context.close();
  });

  test('"Gem billede…" saves the PNG of the copy or an SVG of the canvas\'s items', async () => {
    const { context, page } = await recordingPage();
    await catchFiles(page);
    await run(page, looks[0]);
    const device = await deviceOfPage(page);
    const { save } = core.table().texts;
    for (const format of ['png', 'svg']) {
      await page.keyboard.press(`Control+Shift+${core.table().texts.commands.savePicture.shortcut.key}`);
      await until(page, () => document.getElementById('save-dialog').open);
      assert.deepEqual(await page.evaluate(() => ['save-title', 'save-png', 'save-svg', 'save-cancel'].map((id) => document.getElementById(id).textContent)),
                       [save.caption, save.png, save.svg, save.cancel]);
      await page.click(`#save-${format}`);
      await until(page, (n) => window.taken.length === n, 5000, format === 'png' ? 1 : 2);
    }
    const [png, svg] = await page.evaluate(() => window.taken);
    assert.deepEqual([png.name, png.type, png.size], [`${save.file}.png`, 'image/png', [device.width * 2, device.height * 2]]);
    assert.deepEqual([svg.name, svg.type], [`${save.file}.svg`, 'image/svg+xml']);

    // The SVG's elements, read by the browser, against the canvas's own drawing: the same
    // points to a hundredth of a device pixel, the same colours and words.
    const read = await page.evaluate((text) => {
      const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
      const svgRoot = doc.documentElement;
      const probe = document.createElement('canvas').getContext('2d');
      const colour = (element, kind) => {
        const value = element.getAttribute(kind);
        if (value.startsWith('url(')) return 'pattern';
        probe.fillStyle = value;
        const [r, g, b] = probe.fillStyle.match(/[0-9a-f]{2}/g).map((h) => parseInt(h, 16));
        const a = Number(element.getAttribute(`${kind}-opacity`) ?? 1);
        probe.fillStyle = `rgb(${r} ${g} ${b} / ${a})`;
        return probe.fillStyle;
      };
      const points = (element) => element.getAttribute('points').split(' ').map((p) => p.split(',').map(Number));
      return {
        size: [svgRoot.getAttribute('width'), svgRoot.getAttribute('height'), svgRoot.getAttribute('viewBox')],
        items: [...svgRoot.querySelectorAll(':scope > polygon, :scope > polyline, :scope > text')].map((e) => {
          if (e.localName === 'polygon') return { kind: 'fill', style: colour(e, 'fill'), points: points(e) };
          if (e.localName === 'polyline')
            return { kind: 'stroke', style: colour(e, 'stroke'), width: Number(e.getAttribute('stroke-width')),
                     cap: e.getAttribute('stroke-linecap'), points: points(e) };
          return { kind: 'text', style: colour(e, 'fill'), text: e.textContent, x: Number(e.getAttribute('x')),
                   y: Number(e.getAttribute('y')),
                   align: { start: 'left', middle: 'center', end: 'right' }[e.getAttribute('text-anchor')] };
        }),
      };
    }, svg.text);
    const r = (v) => Math.round(v * 100) / 100;
    const canvasItems = await page.evaluate(() => window.drawn.drawing);
    assert.deepEqual(read.size, [String(device.width / device.ratio), String(device.height / device.ratio),
                                 `0 0 ${device.width} ${device.height}`]);
    assert.deepEqual(read.items, canvasItems.map((d) => {
      if (d.kind === 'text') return { kind: 'text', style: d.style, text: d.text, x: r(d.x), y: r(d.y), align: d.align };
      const points = d.points.map(([x, y]) => [r(x), r(y)]);
      return d.kind === 'fill' ? { kind: 'fill', style: d.style, points }
                               : { kind: 'stroke', style: d.style, width: r(d.width), cap: d.cap, points };
    }));
    await context.close();
  });
});
