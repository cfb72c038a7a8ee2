// The page as it looks: contrast of the picture's curve, tint and marker as the canvas shows them and
// of the red label read from a screenshot, in the light and the dark scheme; colours apart for
// colour-blind eyes; forced colours; a phone's width and 200 % zoom without sideways scrolling;
// touch targets.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { contrast, needs, openPage, pixels, serveAndLaunch, site, Unsupported } from './harness.mjs';
import { builtCore } from './built.mjs';

const core = await builtCore(site);

let server, browser;
serveAndLaunch((started, launched) => {
  server = started;
  browser = launched;
});

const rgb = (key) => key.split(',').map(Number);
const reddish = ([r, g, b]) => r > 120 && r - Math.max(g, b) > 80;

// The background is the commonest colour; each pen is the commonest colour of its kind (red or
// not) among the rest, which is its full colour where the line is wider than its smoothing.
function pens(counts) {
  const sorted = Object.entries(counts).sort((a, b) => b[1] - a[1]).map(([k, n]) => [rgb(k), n]);
  const [background] = sorted[0];
  const rest = sorted.slice(1).filter(([c]) => contrast(c, background) > 1.2);
  const marker = rest.find(([c]) => reddish(c))?.[0];
  const curve = rest.find(([c]) => !reddish(c))?.[0];
  return { background, curve, marker };
}

// A page with a result drawn, or null after a skip where this engine cannot show the page so.
async function calculated(t, options) {
  // A ratio of 1 is every engine's own.
  const asked = Object.keys(options).filter((key) => !(key === 'deviceScaleFactor' && options[key] === 1));
  if (needs(t, ...asked)) return null;
  let opened;
  try {
    opened = await openPage(browser, server.url, options);
  } catch (error) {
    if (!(error instanceof Unsupported)) throw error;
    t.skip(error.message);
    return null;
  }
  await opened.page.fill('#threshold', '1');
  await opened.page.keyboard.press('Enter');
  return opened;
}

// The colours the canvas shows where the core put the curve and the marker, the face in the
// picture's top-left corner, and the tint halfway between the axis and the curve: each the
// commonest colour of its samples.
async function drawnColours(page) {
  const device = await page.$eval('#drawing', (c) => ({ width: c.width, height: c.height, ratio: devicePixelRatio }));
  const { items } = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '1', upper: '', separator: '.',
                                     correlation: false, device }).picture;
  const curve = items.find((item) => item.kind === 'stroke' && item.pen === 'curve').points;
  const marker = items.find((item) => item.kind === 'stroke' && item.pen === 'marker').points;
  const bottom = Math.max(...items.find((item) => item.kind === 'fill').points.map(([, y]) => y));
  const [x, y] = curve[Math.floor(curve.length / 3)];
  const along = (points, steps) => points.slice(1).flatMap(([x1, y1], i) => {
    const [x0, y0] = points[i];
    return Array.from({ length: steps }, (_, k) => [x0 + ((x1 - x0) * k) / steps, y0 + ((y1 - y0) * k) / steps]);
  });
  const samples = { background: [[1, 1]], curve: along(curve, 4), marker: along(marker, 50), tint: [[x, (y + bottom) / 2]] };
  return page.$eval('#drawing', (canvas, asked) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const commonest = (points) => {
      const counts = new Map();
      for (const [px, py] of points) {
        const i = (Math.floor(py) * canvas.width + Math.floor(px)) * 4;
        const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
      return [...counts].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
    };
    return Object.fromEntries(Object.entries(asked).map(([name, points]) => [name, commonest(points)]));
  }, samples);
}

for (const scheme of ['light', 'dark']) {
  test(`${scheme}: curve 4.5:1 on the face and 3:1 on its tint, marker 3:1, the red label 4.5:1`, async (t) => {
    const opened = await calculated(t, { colorScheme: scheme });
    if (!opened) return;
    const { page, context } = opened;
    const drawing = await drawnColours(page);
    assert.ok(contrast(drawing.curve, drawing.background) >= 4.5, JSON.stringify(drawing));
    assert.ok(contrast(drawing.curve, drawing.tint) >= 3, JSON.stringify(drawing));
    assert.ok(contrast(drawing.marker, drawing.background) >= 3, JSON.stringify(drawing));
    assert.ok(contrast(drawing.tint, drawing.background) > 1.1, `the area shows: ${JSON.stringify(drawing)}`);
    const label = pens(await pixels(page, '#threshold-label'));
    assert.ok(label.marker, JSON.stringify(label));
    assert.ok(contrast(label.marker, label.background) >= 4.5, JSON.stringify(label));
    const dark = scheme === 'dark';
    const luminous = (c) => c.reduce((a, b) => a + b, 0) / 3 > 128;
    assert.equal(luminous(drawing.background), !dark);
    // Every control in the scheme's colours, unticked ones too: the commonest colour of each is
    // light in the light scheme and dark in the dark one.
    await page.locator('input[name="distribution"]').nth(1).check(); // t shows Corr.C.
    for (const control of ['input[name="distribution"][value="normal"]', 'input[name="distribution"]:checked',
                           '.correlation input', '#threshold', '#ok']) {
      const [[commonest]] = Object.entries(await pixels(page, control)).sort((a, b) => b[1] - a[1]);
      assert.equal(luminous(rgb(commonest)), !dark, `${control}: ${commonest}`);
    }
    await context.close();
  });
}

test('forced colours: the drawing takes the system colours and stays legible', async (t) => {
  for (const scheme of ['light', 'dark']) {
    const opened = await calculated(t, { forcedColors: 'active', colorScheme: scheme });
    if (!opened) return;
    const { page, context } = opened;
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true, 'forced colours on');
    const counts = await pixels(page, '#drawing');
    const sorted = Object.entries(counts).sort((a, b) => b[1] - a[1]).map(([k]) => rgb(k));
    const background = sorted[0];
    const strongest = Math.max(...sorted.slice(1, 6).map((c) => contrast(c, background)));
    assert.ok(strongest >= 4.5, `${scheme}: ${JSON.stringify(sorted.slice(0, 6))}`);
    await context.close();
  }
});

describe('no sideways scrolling and targets of 24 px', () => {
  const screens = {
    'a phone 360 px wide': { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    '200 % zoom of a 1280 px window': { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 },
    '320 px (400 % of 1280)': { viewport: { width: 320, height: 256 }, deviceScaleFactor: 4 },
  };
  for (const [name, options] of Object.entries(screens)) {
    test(name, async (t) => {
      const opened = await calculated(t, options);
      if (!opened) return;
      const { page, context } = opened;
      await page.locator('input[name="distribution"]').nth(1).check(); // t shows the check box too
      const sizes = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        client: document.documentElement.clientWidth,
        outside: [...document.querySelectorAll('main *')]
          .filter((e) => e.getClientRects().length > 0)
          .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
          .map((e) => e.id || e.className || e.tagName),
        small: [...document.querySelectorAll('button, input')]
          .filter((e) => e.getClientRects().length > 0)
          .map((e) => [e.id || e.getAttribute('aria-label') || e.value, e.getBoundingClientRect()])
          .filter(([, r]) => r.width < 24 || r.height < 24)
          .map(([n, r]) => `${n} ${r.width}x${r.height}`),
      }));
      assert.ok(sizes.scroll <= sizes.client, JSON.stringify(sizes));
      assert.deepEqual(sizes.outside, []);
      assert.deepEqual(sizes.small, []);
      await context.close();
    });
  }
});

test('the drawing has one backing pixel per device pixel at every ratio', async (t) => {
  for (const ratio of [1, 1.25, 1.5, 2, 3]) {
    const opened = await calculated(t, { deviceScaleFactor: ratio });
    if (!opened) return;
    const { page, context } = opened;
    const [width, height, cssWidth, cssHeight] = await page.$eval('#drawing', (c) => {
      const r = c.getBoundingClientRect();
      return [c.width, c.height, r.width, r.height];
    });
    assert.equal(width, Math.round(cssWidth * ratio), `ratio ${ratio}`);
    assert.equal(height, Math.round(cssHeight * ratio), `ratio ${ratio}`);
    await context.close();
  }
});

// The picture's colours as a colour-blind student sees them (Machado, Oliveira and Fernandes'
// simulation of protanopia, deuteranopia and tritanopia, in linear RGB): the two areas, and the
// bars of each side beside the marker, stay apart by a CIELAB distance of 15 or more, in the
// light and the dark scheme. A red beside a green fails this for protanopes and deuteranopes.
const SIGHTS = {
  normal: [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
  protanopia: [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
  deuteranopia: [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.01182, 0.04294, 0.968881]],
  tritanopia: [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.3039]],
};
const linear = (c) => {
  const v = c / 255;
  return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
};
function lab(rgb) {
  const [r, g, b] = rgb;
  const x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const f = (t) => (t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116);
  return [116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))];
}
const seen = (matrix, rgb) => lab(matrix.map((row) => Math.min(1, Math.max(0, row.reduce((s, m, i) => s + m * rgb[i], 0)))));
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

for (const scheme of ['light', 'dark']) {
  test(`${scheme}: the areas, the bars and the marker stay apart for colour-blind eyes`, async (t) => {
    const opened = await calculated(t, { colorScheme: scheme });
    if (!opened) return;
    const { page, context } = opened;
    // Each colour as it shows on the picture's face, a tint laid over it as the canvas lays it.
    const shown = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 1;
      canvas.height = 1;
      const ctx = canvas.getContext('2d', { willReadFrequently: true });
      const colour = (selector) => getComputedStyle(document.querySelector(`.palette ${selector}`)).color;
      const over = (selector) => {
        ctx.fillStyle = colour('[data-back]');
        ctx.fillRect(0, 0, 1, 1);
        ctx.fillStyle = colour(selector);
        ctx.fillRect(0, 0, 1, 1);
        return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
      };
      return { below: over('[data-fill="below"]'), above: over('[data-fill="above"]'),
               barBelow: over('[data-pen="below"]'), barAbove: over('[data-pen="above"]'),
               marker: over('[data-pen="marker"]') };
    });
    const pairs = [['below', 'above'], ['barBelow', 'barAbove'], ['barBelow', 'marker'], ['barAbove', 'marker']];
    for (const [sight, matrix] of Object.entries(SIGHTS))
      for (const [a, b] of pairs) {
        const d = distance(seen(matrix, shown[a].map(linear)), seen(matrix, shown[b].map(linear)));
        assert.ok(d >= 15, `${sight}: ${a} ${shown[a]} and ${b} ${shown[b]} only ${d.toFixed(1)} apart`);
      }
    await context.close();
  });
}

// The picture takes the page's width: at least 480 CSS px on a laptop's 1280, the screen's width
// less the margins on a phone, in proportions that leave room for the report below it.
test('the picture\'s size on a laptop and a phone', async (t) => {
  const screens = [[{ width: 1280, height: 800 }, (w) => w >= 480], [{ width: 360, height: 640 }, (w) => w >= 320 && w <= 360]];
  for (const [viewport, fits] of screens) {
    let opened;
    try {
      opened = await openPage(browser, server.url, { viewport });
    } catch (error) {
      if (!(error instanceof Unsupported)) throw error;
      t.diagnostic(error.message);
      continue;
    }
    const { page, context } = opened;
    const [width, height, gap] = await page.evaluate(() => {
      const box = document.getElementById('drawing').getBoundingClientRect();
      return [box.width, box.height, document.getElementById('report').getBoundingClientRect().top - box.bottom];
    });
    assert.ok(fits(width), `${viewport.width} px: the picture ${width} px wide`);
    assert.ok(height >= width / 2.5 && height <= width / 2 + 1, `${viewport.width} px: ${width} x ${height}`);
    assert.ok(gap >= 4, `${viewport.width} px: ${gap} px between the picture and the report`);
    await context.close();
  }
});
