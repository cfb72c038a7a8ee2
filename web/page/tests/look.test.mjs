// The page as it looks: contrast in the light and the dark scheme read from screenshots, forced
// colours, a phone's width and 200 % zoom without sideways scrolling, touch targets.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { contrast, needs, openPage, pixels, serveAndLaunch, Unsupported } from './harness.mjs';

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

for (const scheme of ['light', 'dark']) {
  test(`${scheme}: curve 4.5:1, marker 3:1 and the red label 4.5:1 on their backgrounds`, async (t) => {
    const opened = await calculated(t, { colorScheme: scheme });
    if (!opened) return;
    const { page, context } = opened;
    const drawing = pens(await pixels(page, '#drawing'));
    assert.ok(drawing.curve && drawing.marker, JSON.stringify(drawing));
    assert.ok(contrast(drawing.curve, drawing.background) >= 4.5, JSON.stringify(drawing));
    assert.ok(contrast(drawing.marker, drawing.background) >= 3, JSON.stringify(drawing));
    const label = pens(await pixels(page, '#threshold-label'));
    assert.ok(label.marker, JSON.stringify(label));
    assert.ok(contrast(label.marker, label.background) >= 4.5, JSON.stringify(label));
    const dark = scheme === 'dark';
    const luminous = (c) => c.reduce((a, b) => a + b, 0) / 3 > 128;
    assert.equal(luminous(drawing.background), !dark);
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
